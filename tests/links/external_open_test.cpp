/*
 * Checks which parsed URLs may be handed to the system's opener, and that open_externally passes
 * only those on, as their serialised text. RecordingOpener keeps each URL it receives in call
 * order, so a whole run can be compared at once.
 */
#include "links/external_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skarvel::links {
namespace {

class RecordingOpener : public host::ExternalOpener {
public:
    void open(std::string url) override { opened.push_back(std::move(url)); }
    std::vector<std::string> opened;
};

// An https URL whose serialisation is exactly `bytes` long.
std::string https_url_of_length(std::size_t bytes)
{
    std::string url = "https://www.yr.no/";
    // Needs bytes of at least 18, the prefix's length; the padding goes after the path, so the
    // serialisation is exactly bytes long.
    return url + std::string(bytes - url.size(), 'a');
}

TEST(ExternalOpen, EligibleOnlyForPlainWebLinks)
{
    struct Case {
        std::string url;
        bool eligible;
    };
    // An empty user and password stay eligible, while any non-empty user or password does not.
    // Only http and https pass, and the length bound is inclusive.
    const Case cases[] = {
        { "https://www.yr.no/", true },
        { "http://www.yr.no/", true },
        { "http://127.0.0.1:8080/x?y#z", true },
        { "https://:@www.yr.no/", true },
        { "https://ola@www.yr.no/", false },
        { "https://ola:@www.yr.no/", false },
        { "https://:pw@www.yr.no/", false },
        { "ftp://ftp.example.org/", false },
        { "file:///etc/passwd", false },
        { "mailto:post@skarvel.no", false },
        { "javascript:alert(1)", false },
        { "skarvel://auth/callback", false },
        { https_url_of_length(max_external_url_bytes), true },
        { https_url_of_length(max_external_url_bytes + 1), false },
    };
    for (const Case& c : cases) {
        std::expected<Url, UrlParseError> url = Url::parse(c.url);
        ASSERT_TRUE(url.has_value()) << c.url;
        EXPECT_EQ(is_eligible_for_external_open(*url), c.eligible) << c.url.substr(0, 80);
    }
}

TEST(ExternalOpen, HandsOnlyEligibleUrlsToTheOpener)
{
    RecordingOpener opener;
    for (std::string_view text : { "https://www.yr.no/nb", "mailto:post@skarvel.no", "https://ola@www.yr.no/",
             "not a url", "HTTP://WWW.YR.NO" })
        open_externally(text, opener);
    // Only two of the five texts arrive: the mailto and credential URLs are ineligible, and "not a
    // url" fails to parse. The upper-case text arrives lower-cased with a trailing slash.
    EXPECT_EQ(opener.opened, (std::vector<std::string> { "https://www.yr.no/nb", "http://www.yr.no/" }));
}

}
}
