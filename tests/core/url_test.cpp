// Behaviour of Url that the shared URL vectors do not pin down: the program's own schemes, its
// use of relative references, the query builder and the refusals specific to this parser.

#include "core/url.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

// Uses EXPECT rather than ASSERT so that it can return a value; on failure the test is marked
// failed and about:blank is returned, so callers keep running on a URL that has no host.
Url parse_ok(std::string_view text)
{
    std::expected<Url, UrlParseError> url = Url::parse(text);
    EXPECT_TRUE(url.has_value()) << text;
    return url.value_or(*Url::parse("about:blank"));
}

TEST(Url, RefusesTextThatIsNotUtf8)
{
    // Each string holds bytes that are not valid UTF-8, and each must be refused as NotUtf8 rather
    // than percent-encoded.
    for (std::string_view text : { "https://a/\xFF", "https://a/\xC0\xAF", "https://a/\xED\xA0\x80", "https://a/\xE2\x82" })
        EXPECT_EQ(Url::parse(text).error(), UrlParseError::NotUtf8) << text;
}

TEST(Url, RefusesInternationalDomainsButKeepsAsciiCompatibleOnes)
{
    // Raw non-ASCII and its percent-encoded form are both refused, because the host of a special
    // scheme is percent-decoded before the domain is checked.
    EXPECT_EQ(Url::parse("https://bl\xC3\xA5\x62\xC3\xA6r.no/").error(), UrlParseError::InternationalDomain);
    EXPECT_EQ(Url::parse("https://bl%C3%A5.no/").error(), UrlParseError::InternationalDomain);
    // An xn-- label is plain ASCII, so it passes and is only lowercased like any other domain.
    EXPECT_EQ(parse_ok("https://XN--BL-ZIA.no/").host()->serialized, "xn--bl-zia.no");
    // Non-special hosts are opaque: no IDNA at all, non-ASCII is percent-encoded.
    EXPECT_EQ(parse_ok("skarvel://\xC3\xA5/").host()->serialized, "%C3%A5");
}

TEST(Url, HostsOfSpecialSchemesAreNormalisedAndOpaqueHostsKeptAsWritten)
{
    struct Case {
        std::string_view input;
        UrlHostKind kind;
        std::string_view host;
    };
    // "0x7f.1" is read as hex 127 for the first byte, with the last number filling the remaining
    // three bytes, giving 127.0.0.1. The IPv6 zeros compress to "::", and the opaque host keeps
    // its case.
    const Case cases[] = {
        { "https://KART.Skarvel.NO/", UrlHostKind::Domain, "kart.skarvel.no" },
        { "http://0x7f.1/", UrlHostKind::Ipv4, "127.0.0.1" },
        { "http://[0:0:0:0:0:0:0:1]/", UrlHostKind::Ipv6, "[::1]" },
        { "skarvel://AUTH/callback", UrlHostKind::Opaque, "AUTH" },
        { "skarvel:///callback", UrlHostKind::Empty, "" },
        { "file:///etc", UrlHostKind::Empty, "" },
    };
    for (const Case& c : cases) {
        Url url = parse_ok(c.input);
        ASSERT_TRUE(url.host().has_value()) << c.input;
        EXPECT_EQ(url.host()->kind, c.kind) << c.input;
        EXPECT_EQ(url.host()->serialized, c.host) << c.input;
    }
    EXPECT_FALSE(parse_ok("mailto:ola@example.org").host().has_value());
    EXPECT_FALSE(parse_ok("about:blank").host().has_value());
}

TEST(Url, DefaultPortsExistOnlyForSpecialSchemes)
{
    struct Case {
        std::string_view input;
        std::optional<std::uint16_t> port;
        std::optional<std::uint16_t> port_or_default;
    };
    // port() is empty whenever the written port equals the scheme default, even with a leading
    // zero as in 0443. port_or_default fills in 443 or 80 only for special schemes, so the
    // non-special scheme and file have no default.
    const Case cases[] = {
        { "https://h/", std::nullopt, 443 },
        { "https://h:443/", std::nullopt, 443 },
        { "https://h:0443/", std::nullopt, 443 },
        { "https://h:8443/", 8443, 8443 },
        { "http://h:80/", std::nullopt, 80 },
        { "http://h:443/", 443, 443 },
        { "skarvel-app://localhost/", std::nullopt, std::nullopt },
        { "skarvel-app://localhost:80/", 80, 80 },
        { "file:///x", std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        Url url = parse_ok(c.input);
        EXPECT_EQ(url.port(), c.port) << c.input;
        EXPECT_EQ(url.port_or_default(), c.port_or_default) << c.input;
    }
    // A port above the uint16 range is refused as Invalid rather than wrapped.
    EXPECT_EQ(Url::parse("https://h:65536/").error(), UrlParseError::Invalid);
}

TEST(Url, ResolvesReferencesAgainstTheServiceRoot)
{
    Url root = parse_ok("https://kart.skarvel.no/");
    struct Case {
        std::string_view reference;
        std::string_view href;
    };
    // Dot segments are removed, including the percent-encoded "%2e%2E". A backslash counts as a
    // slash in special schemes, making "/\\" a network-path reference. "https:kart" has the base's
    // scheme, so it is resolved as a relative path.
    const Case cases[] = {
        { "/kart?__skarvel_desktop=1", "https://kart.skarvel.no/kart?__skarvel_desktop=1" },
        { "auth/callback", "https://kart.skarvel.no/auth/callback" },
        { "/a/../b/./c", "https://kart.skarvel.no/b/c" },
        { "/%2e%2E/x", "https://kart.skarvel.no/x" },
        // Each of these leaves the service host, which is why callers must check the result.
        { "//evil.example/x", "https://evil.example/x" },
        { "/\\evil.example/x", "https://evil.example/x" },
        { "https://evil.example", "https://evil.example/" },
        { "https:kart", "https://kart.skarvel.no/kart" },
        { "/x?a b#c d", "https://kart.skarvel.no/x?a%20b#c%20d" },
    };
    for (const Case& c : cases) {
        // The two-argument parse resolves the reference against root as base.
        std::expected<Url, UrlParseError> url = Url::parse(c.reference, root);
        ASSERT_TRUE(url.has_value()) << c.reference;
        EXPECT_EQ(url->href(), c.href) << c.reference;
    }
}

// The program's own scheme is not special, so its host stays opaque, its path is still
// hierarchical, and its origin serialises as "null".
TEST(Url, ComponentsOfTheProgramsOwnScheme)
{
    Url url = parse_ok("skarvel://auth/callback?code=abc&next=%2Fkart#frag");
    EXPECT_EQ(url.scheme(), "skarvel");
    EXPECT_FALSE(url.is_special());
    EXPECT_FALSE(url.has_opaque_path());
    EXPECT_EQ(url.path(), "/callback");
    EXPECT_EQ(url.query(), "code=abc&next=%2Fkart");
    EXPECT_EQ(url.fragment(), "frag");
    EXPECT_EQ(url.href(), "skarvel://auth/callback?code=abc&next=%2Fkart#frag");
    EXPECT_EQ(url.origin(), "null");

    Url blank = parse_ok("about:blank");
    EXPECT_TRUE(blank.has_opaque_path());
    EXPECT_EQ(blank.path(), "blank");
    EXPECT_FALSE(blank.query().has_value());
    // A bare '?' gives an empty query, which differs from the absent query of "about:blank".
    EXPECT_EQ(parse_ok("about:blank?").query(), "");
}

// set_form_query writes the fields in the same form as serialize_form_urlencoded, drops the old
// query and keeps the fragment.
TEST(Url, SetFormQueryReplacesTheQuery)
{
    Url url = parse_ok("https://kart.skarvel.no/auth/callback?old=1#keep");
    const FormField fields[] = { { "code", "abc" }, { "next", "/kart?__skarvel_desktop=1" } };
    url.set_form_query(fields);
    EXPECT_EQ(url.href(), "https://kart.skarvel.no/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1#keep");
    // The rewritten URL must read back as an equal Url, so the query it built is already in the
    // parser's normal form.
    EXPECT_EQ(Url::parse(url.href()), url);

    // An empty field list removes the query and its '?' entirely rather than leaving an empty one.
    url.set_form_query({});
    EXPECT_EQ(url.href(), "https://kart.skarvel.no/auth/callback#keep");
}

}
}
