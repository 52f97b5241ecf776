/*
 * Computes SipHash with configurable round counts and, at one compression and three finalisation
 * rounds, hashes callback URLs with a 0xFF byte appended. SipState holds the four-word state into
 * which each 8-byte word is absorbed.
 */
#include "launcher/callback_hash.h"

#include <bit>
#include <string>

namespace skarvel::launcher {

namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    // One SipRound: add-rotate-xor over v0/v1 and v2/v3, then the lanes cross.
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

    void absorb(std::uint64_t word, int rounds)
    {
        v3 ^= word;
        for (int i = 0; i < rounds; ++i)
            round();
        v0 ^= word;
    }
};

// Places byte i at bits 8i; a count of 0 gives 0, which is the tail word when the length is a
// multiple of 8.
std::uint64_t little_endian_word(std::string_view bytes, std::size_t offset, std::size_t count)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return word;
}

}

std::uint64_t siphash(std::string_view bytes, std::uint64_t key0, std::uint64_t key1, int compression_rounds,
    int finalization_rounds)
{
    SipState state{
        key0 ^ 0x736f6d6570736575ULL,
        key1 ^ 0x646f72616e646f6dULL,
        key0 ^ 0x6c7967656e657261ULL,
        key1 ^ 0x7465646279746573ULL,
    };
    // For 11 bytes, whole is 8: one full word is absorbed, and the last word carries the remaining
    // 3 bytes plus 11 in its top byte.
    std::size_t whole = bytes.size() - bytes.size() % 8;
    for (std::size_t offset = 0; offset < whole; offset += 8)
        state.absorb(little_endian_word(bytes, offset, 8), compression_rounds);
    std::uint64_t last = little_endian_word(bytes, whole, bytes.size() - whole)
        | (static_cast<std::uint64_t>(bytes.size() & 0xFF) << 56);
    state.absorb(last, compression_rounds);
    // Marks the switch to finalisation, after which only rounds run.
    state.v2 ^= 0xFF;
    for (int i = 0; i < finalization_rounds; ++i)
        state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

std::uint64_t callback_hash(std::string_view url_text)
{
    std::string bytes(url_text);
    bytes.push_back(static_cast<char>(0xFF));
    return siphash(bytes, 0, 0, 1, 3);
}

}
