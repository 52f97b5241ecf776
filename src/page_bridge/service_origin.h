#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel::page_bridge {

// The one HTTPS origin of the online service: https, its host, its port (443 unless a test build
// points it elsewhere).
struct ServiceOrigin {
    std::string host;
    std::uint16_t port = 443;

    // The origin this build was configured for.
    static ServiceOrigin from_build_config();

    // "https://host/" plus `path_and_query` without its leading slash; the port is written only
    // when it is not 443. `path_and_query` must start with "/".
    std::string url(std::string_view path_and_query) const;
    std::string root_url() const { return url("/"); }
};

// The path of `url` when it lies on `origin`: scheme https, exactly the origin's host, the
// origin's port (443 explicit or default), no user name and no password. None otherwise.
//
// Conservative on purpose: anything the URL Standard would first have to repair (white space,
// control characters, backslashes, percent-encoded or non-ASCII hosts, a missing "//") is refused
// rather than normalised, so a URL is never accepted for a host it does not plainly name. An empty
// path is answered as "/". The path excludes query and fragment.
std::optional<std::string_view> service_url_path(std::string_view url, const ServiceOrigin& origin);

inline bool is_service_url(std::string_view url, const ServiceOrigin& origin)
{
    return service_url_path(url, origin).has_value();
}

// On the origin and the path is exactly "/" (any query or fragment allowed).
inline bool is_service_root(std::string_view url, const ServiceOrigin& origin)
{
    auto path = service_url_path(url, origin);
    return path && *path == "/";
}

}
