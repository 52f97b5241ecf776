/*
 * Serves the embedded page's assets for the local scheme, attaching the same security headers to
 * every answer, including 404s.
 */
#include "bridge/local_origin.h"

#include "core/url.h"
#include "links/local_url.h"
#include "web_assets.h"

namespace skarvel::bridge {

namespace {

// The answer uses `sizeof - 1` so that the literal's terminating NUL is left out of the body.
constexpr unsigned char not_found_body[] = "Ikke funnet.";

}

std::vector<std::pair<std::string_view, std::string_view>> local_headers(std::string_view cache_control)
{
    return {
        { "Content-Security-Policy", local_content_security_policy },
        { "X-Content-Type-Options", "nosniff" },
        { "Cache-Control", cache_control },
    };
}

LocalResponse local_not_found()
{
    return LocalResponse {
        .status = 404,
        .reason = "Not Found",
        .content_type = "text/plain; charset=utf-8",
        .body = std::span(not_found_body, sizeof not_found_body - 1),
        .headers = local_headers(),
    };
}

LocalResponse serve_local_request(std::string_view url)
{
    auto parsed = Url::parse(url);
    // Both the scheme and the local-URL test must pass; a parse failure, another scheme or another
    // host all get the same 404.
    if (!parsed || parsed->scheme() != links::local_scheme || !links::is_local_url(*parsed))
        return local_not_found();
    std::string path = parsed->path();
    // An empty path or a bare "/" serves the page's index.html.
    if (path.empty() || path == "/")
        path = "/index.html";
    auto asset = web::find_asset(path);
    if (!asset)
        return local_not_found();
    // The asset is answered with the default "no-store" headers, so the engine does not keep page
    // assets.
    return LocalResponse {
        .status = 200,
        .reason = "OK",
        .content_type = asset->content_type,
        .body = asset->bytes,
        .headers = local_headers(),
    };
}

}
