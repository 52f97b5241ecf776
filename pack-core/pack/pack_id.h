#pragma once

#include <string_view>

namespace skarvel::pack {

// Whether `text` is a UUID in its canonical form: 36 characters, hyphens at the 9th, 14th, 19th
// and 24th, lower-case hexadecimal digits everywhere else. Any UUID version.
bool is_canonical_pack_id(std::string_view text);

}
