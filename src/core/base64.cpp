/*
 * Encodes bytes as padded Base64: each three input bytes form a 24-bit group that yields four
 * 6-bit alphabet indices, and a one- or two-byte remainder is padded with "=".
 */
#include "core/base64.h"

namespace skarvel {

std::string base64_encode(std::span<const std::uint8_t> bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The output is sized up front in whole quartets: 4 input bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    out.resize((bytes.size() + 2) / 3 * 4);
    std::size_t in = 0;
    std::size_t at = 0;
    for (; in + 3 <= bytes.size(); in += 3) {
        const std::uint32_t group = (std::uint32_t { bytes[in] } << 16) | (std::uint32_t { bytes[in + 1] } << 8) | bytes[in + 2];
        out[at++] = alphabet[(group >> 18) & 0x3F];
        out[at++] = alphabet[(group >> 12) & 0x3F];
        out[at++] = alphabet[(group >> 6) & 0x3F];
        out[at++] = alphabet[group & 0x3F];
    }
    const std::size_t rest = bytes.size() - in;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t { bytes[in] } << 16;
        if (rest == 2)
            group |= std::uint32_t { bytes[in + 1] } << 8;
        out[at++] = alphabet[(group >> 18) & 0x3F];
        out[at++] = alphabet[(group >> 12) & 0x3F];
        // One leftover byte fills only two characters, so it ends in "==". Two leftover bytes end
        // in a single "=".
        out[at++] = rest == 2 ? alphabet[(group >> 6) & 0x3F] : '=';
        out[at++] = '=';
    }
    return out;
}

}
