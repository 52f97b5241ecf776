#pragma once

#include <cstdint>
#include <string_view>

namespace skarvel {

struct SipHashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// SipHash-1-3 (one compression round, three finalisation rounds) of `bytes`: a fast keyed
// 64-bit hash, used to recognise texts seen before without keeping them. Any thread.
std::uint64_t siphash_1_3(std::string_view bytes, SipHashKey key = {});

}
