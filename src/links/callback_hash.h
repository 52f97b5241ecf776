#pragma once

#include <cstdint>
#include <string_view>

namespace skarvel::links {

// The 64-bit hash by which an accepted callback is recognised when it arrives again: SipHash-1-3
// with an all-zero key over the UTF-8 bytes of the callback URL's text followed by one 0xFF byte.
// Only ever compared with hashes made the same way in the same process. Any thread.
std::uint64_t callback_hash(std::string_view callback_url_text);

}
