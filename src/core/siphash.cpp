/*
 * Computes SipHash-1-3 over a byte string. The key seeds four 64-bit state words, and each full
 * 8-byte block, then one final block, is mixed in with one round each. Three more rounds follow
 * after v2 is marked, and the result folds all four words together.
 */
#include "core/siphash.h"

#include <bit>

namespace skarvel {

namespace {

struct SipState {
    std::uint64_t v0;
    std::uint64_t v1;
    std::uint64_t v2;
    std::uint64_t v3;

    // One SipRound: additions, rotations and xors that spread each word into the others.
    void round()
    {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void compress(std::uint64_t block)
    {
        v3 ^= block;
        round();
        v0 ^= block;
    }
};

// Reads up to eight bytes with the first as the lowest byte; with fewer bytes the high bytes stay
// zero.
std::uint64_t load_little_endian(std::string_view bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value |= std::uint64_t { static_cast<unsigned char>(bytes[i]) } << (8 * i);
    return value;
}

}

std::uint64_t siphash_1_3(std::string_view bytes, SipHashKey key)
{
    SipState state {
        key.k0 ^ 0x736f6d6570736575ULL,
        key.k1 ^ 0x646f72616e646f6dULL,
        key.k0 ^ 0x6c7967656e657261ULL,
        key.k1 ^ 0x7465646279746573ULL,
    };
    // Only full blocks are counted here. For 13 bytes, whole is 8, so one block is read in the
    // loop and the last 5 bytes go into the final block with 13 in its top byte; empty input gives
    // a final block of 0.
    std::size_t whole = bytes.size() - bytes.size() % 8;
    for (std::size_t at = 0; at < whole; at += 8)
        state.compress(load_little_endian(bytes.substr(at, 8)));
    // The last block holds the remaining bytes and, in its top byte, the length modulo 256.
    state.compress(load_little_endian(bytes.substr(whole)) | (std::uint64_t { bytes.size() & 0xFF } << 56));

    state.v2 ^= 0xFF;
    for (int i = 0; i < 3; ++i)
        state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

}
