/*
 * Checks the service origin: the host and port this build is configured with, the root URL built
 * from them, and the test of whether a parsed URL belongs to the service. service_url parses the
 * text first and answers false when parsing fails.
 */
#include "links/service_origin.h"

#include <gtest/gtest.h>

namespace skarvel::links {
namespace {

bool service_url(std::string_view text, const ServiceOrigin& origin)
{
    std::expected<Url, UrlParseError> url = Url::parse(text);
    return url && is_service_url(*url, origin);
}

TEST(ServiceOrigin, ThisBuildsOriginHasARoot)
{
    // Whatever host and port the build holds, they must form a root whose path is "/" and which
    // passes its own origin test.
    ServiceOrigin configured = configured_service_origin();
    std::optional<Url> root = service_root(configured);
    ASSERT_TRUE(root.has_value()) << configured.host << ":" << configured.port;
    EXPECT_EQ(root->path(), "/");
    EXPECT_TRUE(is_service_url(*root, configured));
}

TEST(ServiceOrigin, RootOmitsOnlyTheDefaultPort)
{
    EXPECT_EQ(service_root({ "kart.skarvel.no", 443 })->href(), "https://kart.skarvel.no/");
    EXPECT_EQ(service_root({ "localhost", 18443 })->href(), "https://localhost:18443/");
    EXPECT_EQ(service_root({ "127.0.0.1", 8443 })->href(), "https://127.0.0.1:8443/");
    // Hosts are refused rather than normalised. Empty text, upper-case letters, a space, a path or
    // an at-sign all give no root.
    for (std::string_view host : { "", "Kart.skarvel.no", "kart skarvel", "kart.skarvel.no/x", "a@b" })
        EXPECT_FALSE(service_root({ std::string(host), 443 }).has_value()) << host;
}

TEST(ServiceOrigin, ServiceUrlTest)
{
    const ServiceOrigin release { "kart.skarvel.no", 443 };
    const ServiceOrigin test { "localhost", 18443 };
    struct Case {
        std::string_view url;
        bool on_release;
        bool on_test;
    };
    const Case cases[] = {
        { "https://kart.skarvel.no/", true, false },
        { "https://kart.skarvel.no:443/kart?x=1#y", true, false },
        { "https://KART.skarvel.no/", true, false },
        { "https://kart.skarvel.no:8443/", false, false },
        { "http://kart.skarvel.no/", false, false },
        { "https://ola@kart.skarvel.no/", false, false },
        { "https://:pw@kart.skarvel.no/", false, false },
        { "https://kart.skarvel.no.evil.example/", false, false },
        { "https://skarvel.no/", false, false },
        { "wss://kart.skarvel.no/", false, false },
        { "https://localhost:18443/", false, true },
        { "https://localhost/", false, false },
        { "https://localhost:443/", false, false },
        { "https://127.0.0.1:18443/", false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service_url(c.url, release), c.on_release) << c.url;
        EXPECT_EQ(service_url(c.url, test), c.on_test) << c.url;
    }
}

}
}
