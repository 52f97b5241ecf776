/*
 * Checks serve_local_request, which answers URLs of the app scheme's localhost origin. Every
 * answer, found or not, must carry local_content_security_policy and a non-empty body. The last
 * test reads the served index.html and requests each root-relative script and stylesheet it names.
 * That keeps the page and the files the origin serves in step.
 */
#include "bridge/local_origin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace skarvel::bridge {
namespace {

// Returns the value of the first header called `name`, or an empty string when there is none.
std::string header(const LocalResponse& response, std::string_view name)
{
    auto found = std::ranges::find_if(response.headers, [&](const auto& pair) { return pair.first == name; });
    return found == response.headers.end() ? std::string() : std::string(found->second);
}

TEST(LocalOriginTest, PolicyListsTheDirectivesInTheirOrder)
{
    // Compared as one exact string, so reordering the directives or changing their spacing fails
    // here.
    EXPECT_EQ(local_content_security_policy,
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
        "font-src 'self'; connect-src 'none'; object-src 'none'; frame-src 'none'; base-uri 'self'; "
        "form-action 'none'");
}

TEST(LocalOriginTest, EveryResponseCarriesThePolicy)
{
    struct Case {
        const char* url;
        int status;
        const char* content_type_prefix;
    };
    // The root with or without a slash, a query and a fragment all give index.html, and
    // "assets/.." resolves inside the origin. All of these give 404: climbing above the root,
    // percent-encoded dots or letters, a port, another host, a longer host name, or the http
    // scheme.
    for (auto [url, status, content_type_prefix] : {
             Case { "skarvel-app://localhost/index.html", 200, "text/html" },
             Case { "skarvel-app://localhost/", 200, "text/html" },
             Case { "skarvel-app://localhost", 200, "text/html" },
             Case { "skarvel-app://localhost/index.html?x=1#top", 200, "text/html" },
             Case { "skarvel-app://localhost/no-such-file.js", 404, "text/plain" },
             Case { "skarvel-app://localhost/assets/../index.html", 200, "text/html" },
             Case { "skarvel-app://localhost/../../etc/passwd", 404, "text/plain" },
             Case { "skarvel-app://localhost/assets/%2e%2e/%2e%2e/etc/passwd", 404, "text/plain" },
             Case { "http://skarvel.localhost/index.html", 404, "text/plain" },
             Case { "skarvel-app://localhost/%69ndex.html", 404, "text/plain" },
             Case { "skarvel-app://localhost:8080/index.html", 404, "text/plain" },
             Case { "skarvel-app://evil.example/index.html", 404, "text/plain" },
             Case { "skarvel-app://localhostx/index.html", 404, "text/plain" },
         }) {
        SCOPED_TRACE(url);
        auto response = serve_local_request(url);
        EXPECT_EQ(response.status, status);
        EXPECT_TRUE(std::string(response.content_type).starts_with(content_type_prefix)) << response.content_type;
        EXPECT_EQ(header(response, "Content-Security-Policy"), local_content_security_policy);
        EXPECT_FALSE(response.body.empty());
    }
}

TEST(LocalOriginTest, ThePageReferencesOnlyFilesTheOriginServesWithTheirTypes)
{
    auto index = serve_local_request("skarvel-app://localhost/index.html");
    std::string html(index.body.begin(), index.body.end());
    std::size_t served = 0;
    for (std::string attribute : { "src=\"", "href=\"" }) {
        // Each search restarts just past the previous hit, so every occurrence is visited. Values
        // not starting with "/" are skipped.
        for (auto at = html.find(attribute); at != std::string::npos; at = html.find(attribute, at + 1)) {
            auto start = at + attribute.size();
            std::string path = html.substr(start, html.find('"', start) - start);
            if (!path.starts_with("/"))
                continue;
            SCOPED_TRACE(path);
            auto response = serve_local_request("skarvel-app://localhost" + path);
            EXPECT_EQ(response.status, 200);
            if (path.ends_with(".js")) {
                EXPECT_TRUE(response.content_type.starts_with("text/javascript")) << response.content_type;
            }
            if (path.ends_with(".css")) {
                EXPECT_TRUE(response.content_type.starts_with("text/css")) << response.content_type;
            }
            ++served;
        }
    }
    // Without this, the test would pass on a page that names no root-relative file at all.
    EXPECT_GT(served, 0u) << "index.html names no script or stylesheet of its own";
}

}
}
