/*
 * Tests accept_callback_link, which turns an auth callback link in the custom scheme into an https
 * callback URL on the given service origin, and checks callback_hash. Accepted cases compare the
 * exact rebuilt URL; each refused case differs from the accepted link in one respect and carries a
 * number grouping the kind of rule it breaks. A helper pads links to an exact byte length to probe
 * the size limits on the link, the code and the decoded next path.
 */
#include "links/callback_link.h"

#include "links/callback_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace skarvel::links {
namespace {

// Port 443 is dropped from the rebuilt URL, while the test origin's other port is kept.
const ServiceOrigin release_service { "kart.skarvel.no", 443 };
const ServiceOrigin test_service { "localhost", 18443 };

// An encoded next path whose query carries the marker key with value 1, which acceptance requires.
constexpr std::string_view marked_next = "%2Fkart%3F__skarvel_desktop%3D1";

std::string link_with(std::string_view query)
{
    return "skarvel://auth/callback?" + std::string(query);
}

std::string link_with_next(std::string_view encoded_next)
{
    return link_with("code=abc&next=" + std::string(encoded_next));
}

TEST(CallbackLink, AcceptedLinkOpensTheServicesCallbackPage)
{
    std::optional<Url> callback = accept_callback_link(link_with_next(marked_next), release_service);
    ASSERT_TRUE(callback.has_value());
    // The rebuilt URL keeps code first and next percent-encoded, with the default port left out.
    EXPECT_EQ(callback->href(), "https://kart.skarvel.no/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1");

    // A test build's service on another port keeps that port in the callback URL.
    callback = accept_callback_link(link_with_next(marked_next), test_service);
    ASSERT_TRUE(callback.has_value());
    EXPECT_EQ(callback->href(), "https://localhost:18443/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1");
}

TEST(CallbackLink, AcceptedVariants)
{
    struct Case {
        std::string link;
        std::string_view callback;
    };
    const Case cases[] = {
        // Keys in either order; the callback URL always has code first.
        { link_with("next=" + std::string(marked_next) + "&code=abc"),
            "https://kart.skarvel.no/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1" },
        // `next` written without escapes: everything after its first "=" is its value.
        { link_with("code=abc&next=/kart?__skarvel_desktop=1"),
            "https://kart.skarvel.no/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1" },
        // Empty pieces between "&" are no keys.
        { link_with("&code=abc&&next=" + std::string(marked_next) + "&"),
            "https://kart.skarvel.no/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1" },
        // The code is passed on as received, re-encoded.
        { link_with("code=a%2Bb%26c~&next=" + std::string(marked_next)),
            "https://kart.skarvel.no/auth/callback?code=a%2Bb%26c%7E&next=%2Fkart%3F__skarvel_desktop%3D1" },
        // `next` is passed on as received, not as resolved.
        { link_with_next("%2Fa%2F..%2Fkart%3Fx%3D1%26__skarvel_desktop%3D1%23rute"),
            "https://kart.skarvel.no/auth/callback?code=abc&next=%2Fa%2F..%2Fkart%3Fx%3D1%26__skarvel_desktop%3D1%23rute" },
        // Dot segments of the link's own path disappear in parsing.
        { "skarvel://auth/./callback?code=abc&next=" + std::string(marked_next),
            "https://kart.skarvel.no/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1" },
    };
    for (const Case& c : cases) {
        std::optional<Url> callback = accept_callback_link(c.link, release_service);
        ASSERT_TRUE(callback.has_value()) << c.link;
        EXPECT_EQ(callback->href(), c.callback) << c.link;
    }
}

TEST(CallbackLink, RefusedLinks)
{
    struct Case {
        std::string_view why;
        std::string link;
    };
    // next begins with "&", so rows can append it straight after a code.
    const std::string next = "&next=" + std::string(marked_next);
    // The numbers group refusals: characters checked before parsing (2), link form (3, 4), scheme,
    // host, path, port or fragment (5), keys (6), code content (7), next form (8) and the marker
    // (10).
    const Case cases[] = {
        { "2: space", link_with("code=a bc" + next) },
        { "2: trailing tab the parser would strip", link_with_next(marked_next) + "\t" },
        { "2: leading space", " " + link_with_next(marked_next) },
        { "2: no-break space", link_with_next(marked_next) + "\xC2\xA0" },
        { "2: C1 control", link_with_next(marked_next) + "\xC2\x85" },
        { "2: line separator", link_with_next(marked_next) + "\xE2\x80\xA8" },
        { "2: not UTF-8", link_with_next(marked_next) + "\xFF" },
        { "3: no ://", "skarvel:auth/callback?code=abc" + next },
        { "3: empty user info", "skarvel://@auth/callback?code=abc" + next },
        { "3: user and password", "skarvel://ola:pw@auth/callback?code=abc" + next },
        { "4: not a URL", "://auth/callback?code=abc" + next },
        { "4: port out of range", "skarvel://auth:70000/callback?code=abc" + next },
        { "5: other scheme", "skarvels://auth/callback?code=abc" + next },
        { "5: https", "https://auth/callback?code=abc" + next },
        { "5: host in capitals", "skarvel://AUTH/callback?code=abc" + next },
        { "5: other host", "skarvel://auth.skarvel.no/callback?code=abc" + next },
        { "5: slash after /callback", "skarvel://auth/callback/?code=abc" + next },
        { "5: path in capitals", "skarvel://auth/Callback?code=abc" + next },
        { "5: explicit port", "skarvel://auth:443/callback?code=abc" + next },
        { "5: fragment", link_with_next(marked_next) + "#x" },
        { "5: empty fragment", link_with_next(marked_next) + "#" },
        { "6: extra key", link_with("code=abc&state=xyz" + next) },
        { "6: key in capitals", link_with("Code=abc" + next) },
        { "6: code twice", link_with("code=abc&code=abc" + next) },
        { "6: next twice", link_with("code=abc" + next + next) },
        { "7: no code", link_with(next.substr(1)) },
        { "7: empty code", link_with("code=" + next) },
        { "7: code with an encoded space", link_with("code=a%20bc" + next) },
        { "7: code with a plus (a space)", link_with("code=a+bc" + next) },
        { "7: code outside ASCII", link_with("code=%C3%B8" + next) },
        { "7: code with DEL", link_with("code=a%7F" + next) },
        { "8: no next", link_with("code=abc") },
        { "8: empty next", link_with("code=abc&next=") },
        { "8: next not a path", link_with_next("kart%3F__skarvel_desktop%3D1") },
        { "8: next an absolute URL", link_with_next("https%3A%2F%2Fkart.skarvel.no%2F%3F__skarvel_desktop%3D1") },
        { "8: next starting with //", link_with_next("%2F%2Fevil.example%2F%3F__skarvel_desktop%3D1") },
        { "8: next with a backslash", link_with_next("%2F%5Cevil.example%2F%3F__skarvel_desktop%3D1") },
        { "8: next with a tab", link_with_next("%2F%09%2Fevil.example%2F%3F__skarvel_desktop%3D1") },
        { "8: next with a space", link_with_next("%2Fkart+x%3F__skarvel_desktop%3D1") },
        { "8: next with a no-break space", link_with_next("%2Fkart%C2%A0%3F__skarvel_desktop%3D1") },
        { "10: no marker", link_with_next("%2Fkart") },
        { "10: marker only in the fragment", link_with_next("%2Fkart%23__skarvel_desktop%3D1") },
        { "10: marker with another value", link_with_next("%2Fkart%3F__skarvel_desktop%3D0") },
        { "10: marker without a value", link_with_next("%2Fkart%3F__skarvel_desktop") },
        { "10: marker twice", link_with_next("%2Fkart%3F__skarvel_desktop%3D1%26__skarvel_desktop%3D1") },
        { "10: first marker decides", link_with_next("%2Fkart%3F__skarvel_desktop%3D2%26__skarvel_desktop%3D1") },
    };
    // The accepted link, so that every row differs from an accepted one in one respect only.
    ASSERT_TRUE(accept_callback_link(link_with("code=abc" + next), release_service));
    for (const Case& c : cases)
        EXPECT_FALSE(accept_callback_link(c.link, release_service).has_value()) << c.why << ": " << c.link;
}

// Pads the link's path with "/." segments, which parsing removes, to reach exactly `length`.
std::string link_of_length(std::size_t length)
{
    // Each "/." adds two bytes and parsing removes it, so the padded link rebuilds the same
    // callback; an odd gap is first closed with an extra code byte, so a 5-byte gap gets one "x"
    // and two "/." pads.
    std::string tail = "/callback?code=abc&next=" + std::string(marked_next);
    std::string link = "skarvel://auth" + tail;
    if ((length - link.size()) % 2 != 0)
        tail.insert(tail.find("abc"), "x");
    std::string padding;
    while (("skarvel://auth" + padding + tail).size() < length)
        padding += "/.";
    return "skarvel://auth" + padding + tail;
}

TEST(CallbackLink, SizeLimits)
{
    // A link of exactly the limit is accepted, one byte longer is refused.
    ASSERT_EQ(link_of_length(max_callback_link_bytes).size(), max_callback_link_bytes);
    EXPECT_TRUE(accept_callback_link(link_of_length(max_callback_link_bytes), release_service));
    ASSERT_EQ(link_of_length(max_callback_link_bytes + 1).size(), max_callback_link_bytes + 1);
    EXPECT_FALSE(accept_callback_link(link_of_length(max_callback_link_bytes + 1), release_service));

    std::string next = "&next=" + std::string(marked_next);
    // code may hold 4096 bytes but not 4097.
    EXPECT_TRUE(accept_callback_link(link_with("code=" + std::string(4096, 'c') + next), release_service));
    EXPECT_FALSE(accept_callback_link(link_with("code=" + std::string(4097, 'c') + next), release_service));

    // `next` counts decoded bytes: "/kart?__skarvel_desktop=1&p=" followed by padding.
    std::string prefix = "%2Fkart%3F__skarvel_desktop%3D1%26p%3D";
    // The prefix decodes to 28 bytes, so 1972 padding bytes make next exactly 2000 decoded bytes,
    // which is accepted, and one more is refused.
    std::size_t prefix_bytes = std::string_view("/kart?__skarvel_desktop=1&p=").size();
    EXPECT_TRUE(accept_callback_link(link_with_next(prefix + std::string(2000 - prefix_bytes, 'n')), release_service));
    EXPECT_FALSE(accept_callback_link(link_with_next(prefix + std::string(2001 - prefix_bytes, 'n')), release_service));
}

TEST(CallbackLink, AServiceOriginThatIsNoValidHostRefusesEveryLink)
{
    // An empty host, one in capitals, or one with a space refuses even the standard link.
    for (const ServiceOrigin& origin : { ServiceOrigin { "", 443 }, ServiceOrigin { "Kart.Skarvel.no", 443 },
             ServiceOrigin { "kart skarvel", 443 } })
        EXPECT_FALSE(accept_callback_link(link_with_next(marked_next), origin)) << origin.host;
}

TEST(CallbackHash, IsSipHash13OfTheTextAndAnFfByte)
{
    // Reference value from an independent SipHash-1-3 with a zero key.
    EXPECT_EQ(callback_hash("https://kart.skarvel.no/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1"),
        2721665974028494296ULL);
    // Changing one character of the code changes the hash.
    EXPECT_NE(callback_hash("https://kart.skarvel.no/auth/callback?code=abc"),
        callback_hash("https://kart.skarvel.no/auth/callback?code=abd"));
}

}
}
