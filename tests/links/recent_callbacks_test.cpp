/*
 * Checks the record of recently followed auth callbacks. A link is accepted against the service
 * and hashed from its href, and it is followed only if remember_if_new reports the hash as new.
 * The record holds sixteen hashes, dropping the oldest for each new one, and a refused repeat
 * leaves both its contents and its order as they were.
 */
#include "links/recent_callbacks.h"

#include "links/callback_hash.h"
#include "links/callback_link.h"

#include <gtest/gtest.h>

namespace skarvel::links {
namespace {

TEST(RecentCallbacks, TheSameLinkTwiceIsFollowedOnce)
{
    const ServiceOrigin service { "kart.skarvel.no", 443 };
    RecentCallbacks recent;
    int followed = 0;
    // Identical link text gives the same href and so the same hash, so only the first delivery
    // counts as new.
    for (int delivery = 0; delivery < 2; ++delivery) {
        std::optional<Url> callback = accept_callback_link(
            "skarvel://auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1", service);
        ASSERT_TRUE(callback.has_value());
        if (recent.remember_if_new(callback_hash(callback->href())))
            ++followed;
    }
    EXPECT_EQ(followed, 1);

    // Another code is another callback.
    std::optional<Url> other = accept_callback_link(
        "skarvel://auth/callback?code=abd&next=%2Fkart%3F__skarvel_desktop%3D1", service);
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(recent.remember_if_new(callback_hash(other->href())));
}

TEST(RecentCallbacks, KeepsTheSixteenNewestOldestFirst)
{
    RecentCallbacks recent;
    for (std::uint64_t hash = 1; hash <= 16; ++hash)
        ASSERT_TRUE(recent.remember_if_new(hash));
    // Both the oldest and the newest of a full record are found, so the lookup covers all sixteen
    // entries.
    EXPECT_FALSE(recent.remember_if_new(1));
    EXPECT_FALSE(recent.remember_if_new(16));

    // The seventeenth pushes out the first, which then counts as new again and pushes out 2.
    EXPECT_TRUE(recent.remember_if_new(17));
    EXPECT_FALSE(recent.contains(1));
    EXPECT_TRUE(recent.contains(2));
    EXPECT_TRUE(recent.remember_if_new(1));
    EXPECT_FALSE(recent.contains(2));

    std::vector<std::uint64_t> expected;
    for (std::uint64_t hash = 3; hash <= 17; ++hash)
        expected.push_back(hash);
    expected.push_back(1);
    // Adding 17 and then 1 drops 1 and then 2 from the front, which leaves 3 to 17 followed by 1,
    // newest last.
    EXPECT_EQ(recent.oldest_first(), expected);
}

TEST(RecentCallbacks, ARefusedRepeatChangesNothing)
{
    RecentCallbacks recent;
    for (std::uint64_t hash : { 5, 6, 7 })
        recent.remember_if_new(hash);
    EXPECT_FALSE(recent.remember_if_new(5));
    EXPECT_EQ(recent.oldest_first(), (std::vector<std::uint64_t> { 5, 6, 7 }));
}

}
}
