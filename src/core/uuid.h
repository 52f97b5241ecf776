#pragma once

#include "core/result.h"

#include <string>

namespace skarvel {

// A random version-4 UUID in its 36-character lower-case hyphenated form, from the kernel's
// cryptographic random source. Fails only when the kernel cannot supply random bytes.
Result<std::string> random_uuid_v4();

}
