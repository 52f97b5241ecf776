#include "core/siphash.h"

#include <gtest/gtest.h>

#include <string>

namespace skarvel {
namespace {

// Reference values from an independent SipHash-1-3 (CPython's string hash with its key set to
// zero, PYTHONHASHSEED=0); lengths around the 8-byte block size exercise the final block.
TEST(SipHash13, MatchesReferenceValuesWithZeroKey)
{
    struct Case {
        std::size_t length;
        std::uint64_t hash;
    };
    const Case cases[] = {
        { 1, 0x68a914128e01e473ULL },
        { 7, 0x2f098ab0c751325aULL },
        { 8, 0xead411e67ebe2eeaULL },
        { 9, 0x75927f9d95124362ULL },
        { 15, 0xf30eb725bb91c9eaULL },
        { 16, 0x8972188433a5c5b7ULL },
        { 17, 0x4883c49a2c009c1dULL },
        { 63, 0x385d3e39e5f37359ULL },
    };
    for (const Case& c : cases) {
        std::string bytes;
        for (std::size_t i = 0; i < c.length; ++i)
            bytes.push_back(static_cast<char>(i));
        EXPECT_EQ(siphash_1_3(bytes), c.hash) << "length " << c.length;
    }
    EXPECT_EQ(siphash_1_3("abc"), 13851880170939887858ULL);
    EXPECT_EQ(siphash_1_3("abc\xff"), 17224545590736200989ULL);
}

TEST(SipHash13, KeyChangesTheHash)
{
    EXPECT_NE(siphash_1_3("abc", { 1, 0 }), siphash_1_3("abc"));
    EXPECT_NE(siphash_1_3("abc", { 0, 1 }), siphash_1_3("abc"));
}

}
}
