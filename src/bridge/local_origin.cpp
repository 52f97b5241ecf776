#include "bridge/local_origin.h"

#include "web_assets.h"

namespace skarvel::bridge {

namespace {

constexpr unsigned char not_found_body[] = "Ikke funnet.";

std::vector<std::pair<std::string_view, std::string_view>> common_headers()
{
    return {
        { "Content-Security-Policy", local_content_security_policy },
        { "X-Content-Type-Options", "nosniff" },
        { "Cache-Control", "no-store" },
    };
}

LocalResponse not_found()
{
    return LocalResponse {
        .status = 404,
        .reason = "Not Found",
        .content_type = "text/plain; charset=utf-8",
        .body = std::span(not_found_body, sizeof not_found_body - 1),
        .headers = common_headers(),
    };
}

// The path of `url` when it names the local origin exactly, else empty.
std::string_view local_path(std::string_view url)
{
    std::string_view prefix_scheme = local_scheme;
    if (!url.starts_with(prefix_scheme) || !url.substr(prefix_scheme.size()).starts_with("://"))
        return {};
    url.remove_prefix(prefix_scheme.size() + 3);
    if (!url.starts_with(local_host))
        return {};
    url.remove_prefix(local_host.size());
    if (url.empty())
        return "/";
    if (url.front() != '/')
        return {};
    auto end = url.find_first_of("?#");
    return url.substr(0, end);
}

}

LocalResponse serve_local_request(std::string_view url)
{
    std::string_view path = local_path(url);
    if (path.empty() || path.find("/..") != std::string_view::npos || path.find('%') != std::string_view::npos)
        return not_found();
    if (path == "/")
        path = "/index.html";
    auto asset = web::find_asset(path);
    if (!asset)
        return not_found();
    return LocalResponse {
        .status = 200,
        .reason = "OK",
        .content_type = asset->content_type,
        .body = asset->bytes,
        .headers = common_headers(),
    };
}

}
