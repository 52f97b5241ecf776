/*
 * Tabulates navigation decisions for three situations: the offline window, which shows the app's
 * local scheme; the online window, which shows only the configured service and the exact blank
 * page; and any request for a new window. Each row gives the target text, whether the window may
 * load it, and the text, if any, to send to the system browser. expect_decisions runs one table
 * through a decide function and checks both parts of every row.
 */
#include "links/navigation_policy.h"

#include <gtest/gtest.h>

namespace skarvel::links {
namespace {

using host::Decision;

struct Case {
    std::string_view target;
    Decision decision;
    // The text handed to the system's browser, if any.
    std::optional<std::string_view> opened;
};

// The count is passed separately because an array parameter of unknown bound carries no size.
// decide may be a plain function or a lambda that captures a service, as long as it maps a
// string_view to a NavigationDecision.
void expect_decisions(const Case (&cases)[], std::size_t count, auto decide)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        NavigationDecision got = decide(c.target);
        EXPECT_EQ(got.decision, c.decision) << c.target;
        EXPECT_EQ(got.open_externally, c.opened) << c.target;
    }
}

// Port 443 is the https default, so URLs of this service match whether or not they write it.
const ServiceOrigin release_service { "kart.skarvel.no", 443 };

TEST(NavigationPolicy, OfflineWindowShowsOnlyLocalUrls)
{
    // Deny with browser text keeps the window where it is but sends the link on. Deny without it
    // drops the link. Credentials, non-web schemes and unparseable text are always dropped.
    const Case cases[] = {
        { "skarvel-app://localhost/index.html", Decision::Allow, {} },
        { "skarvel-app://localhost/", Decision::Allow, {} },
        // The custom scheme's host is opaque: compared as written.
        { "skarvel-app://LOCALHOST/", Decision::Deny, {} },
        { "skarvel-app://localhost:80/", Decision::Deny, {} },
        { "skarvel-app://ola@localhost/", Decision::Deny, {} },
        // Nothing of the program serves a plain-http local name; whatever listens on loopback
        // port 80 would. Such links are ordinary web links.
        { "http://skarvel.localhost/index.html", Decision::Deny, "http://skarvel.localhost/index.html" },
        { "http://ola@skarvel.localhost/", Decision::Deny, {} },
        // Plain web links are shown in the browser instead, the service included.
        { "https://kart.skarvel.no/kart", Decision::Deny, "https://kart.skarvel.no/kart" },
        { "https://skarvel.localhost/", Decision::Deny, "https://skarvel.localhost/" },
        { "http://skarvel.localhost:8080/", Decision::Deny, "http://skarvel.localhost:8080/" },
        { "about:blank", Decision::Deny, {} },
        { "about:blank#x", Decision::Deny, {} },
        { "about:foo", Decision::Deny, {} },
        { "mailto:post@skarvel.no", Decision::Deny, {} },
        { "javascript:alert(1)", Decision::Deny, {} },
        { "file:///etc/passwd", Decision::Deny, {} },
        { "not a url", Decision::Deny, {} },
    };
    expect_decisions(cases, std::size(cases), decide_offline_navigation);
}

TEST(NavigationPolicy, OnlineWindowShowsOnlyTheServiceAndBlankPage)
{
    // The host matches in any letter case, but the scheme must be https and the port must equal
    // the configured one. Every other credential-free http or https link goes to the browser,
    // including a host that merely begins with the service's name.
    const Case cases[] = {
        { "https://kart.skarvel.no/", Decision::Allow, {} },
        { "https://kart.skarvel.no:443/auth/callback?code=abc", Decision::Allow, {} },
        { "https://KART.skarvel.no/kart", Decision::Allow, {} },
        { "about:blank", Decision::Allow, {} },
        // Only the exact text "about:blank".
        { "about:blank#x", Decision::Deny, {} },
        { "about:blank?", Decision::Deny, {} },
        { "ABOUT:BLANK", Decision::Deny, {} },
        { " about:blank", Decision::Deny, {} },
        { "about:srcdoc", Decision::Deny, {} },
        { "about:foo", Decision::Deny, {} },
        { "https://www.yr.no/nb", Decision::Deny, "https://www.yr.no/nb" },
        { "http://kart.skarvel.no/", Decision::Deny, "http://kart.skarvel.no/" },
        { "https://kart.skarvel.no:8443/", Decision::Deny, "https://kart.skarvel.no:8443/" },
        { "https://kart.skarvel.no.evil.example/", Decision::Deny, "https://kart.skarvel.no.evil.example/" },
        // Credentials make a URL ineligible for the browser too.
        { "https://ola@kart.skarvel.no/", Decision::Deny, {} },
        { "https://ola:pw@www.yr.no/", Decision::Deny, {} },
        { "mailto:post@skarvel.no", Decision::Deny, {} },
        { "tel:+4712345678", Decision::Deny, {} },
        { "skarvel-app://localhost/index.html", Decision::Deny, {} },
        { "data:text/html,<p>x</p>", Decision::Deny, {} },
        { "ftp://ftp.example.org/", Decision::Deny, {} },
    };
    expect_decisions(cases, std::size(cases),
        [](std::string_view target) { return decide_online_navigation(target, release_service); });
}

TEST(NavigationPolicy, OnlineWindowFollowsTheConfiguredPort)
{
    const ServiceOrigin test_service { "localhost", 18443 };
    // With a non-default port configured, an explicit :443 no longer matches. Its browser text
    // loses the port, because 443 is the scheme default and is left out when serialising.
    const Case cases[] = {
        { "https://localhost:18443/kart", Decision::Allow, {} },
        { "https://localhost/kart", Decision::Deny, "https://localhost/kart" },
        { "https://localhost:443/kart", Decision::Deny, "https://localhost/kart" },
    };
    expect_decisions(cases, std::size(cases),
        [&](std::string_view target) { return decide_online_navigation(target, test_service); });
}

TEST(NavigationPolicy, NoNewWindowEverOpens)
{
    // Even the service and the local page are refused a new window. Web links still reach the
    // browser, while all other targets, the empty text among them, are dropped.
    const Case cases[] = {
        { "https://www.yr.no/", Decision::Deny, "https://www.yr.no/" },
        { "https://kart.skarvel.no/kart", Decision::Deny, "https://kart.skarvel.no/kart" },
        // The text handed on is the URL's serialisation.
        { "HTTPS://Www.Yr.No", Decision::Deny, "https://www.yr.no/" },
        { "skarvel-app://localhost/index.html", Decision::Deny, {} },
        { "about:blank", Decision::Deny, {} },
        { "javascript:window.close()", Decision::Deny, {} },
        { "", Decision::Deny, {} },
    };
    expect_decisions(cases, std::size(cases), decide_new_window);
}

}
}
