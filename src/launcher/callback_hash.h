#pragma once

#include <cstdint>
#include <string_view>

namespace skarvel::launcher {

// The 64-bit hash under which a sign-in callback URL is remembered and watched: SipHash-1-3 with
// an all-zero key over the URL's UTF-8 bytes followed by one 0xFF byte. Stable within a process,
// only compared with other values of this function.
std::uint64_t callback_hash(std::string_view url_text);

// SipHash with `compression_rounds` and `finalization_rounds` (1 and 3 for `callback_hash`,
// 2 and 4 for the reference SipHash-2-4) under the 128-bit key (`key0`, `key1`).
std::uint64_t siphash(std::string_view bytes, std::uint64_t key0, std::uint64_t key1, int compression_rounds,
    int finalization_rounds);

}
