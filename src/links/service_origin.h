#pragma once

#include "core/url.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel::links {

// The one HTTPS origin of the online service. Release builds use port 443; test builds may
// point it at another port of a fake service.
struct ServiceOrigin {
    // As it appears in a URL: lower case, an IPv6 address in brackets.
    std::string host;
    std::uint16_t port = 443;
};

// The origin fixed in this build's configuration.
ServiceOrigin configured_service_origin();

// The service's root URL "https://host[:port]/"; none when `origin` does not make a valid URL.
std::optional<Url> service_root(const ServiceOrigin& origin);

// Whether `url` is on the service origin: scheme "https", exactly the service's host, the
// service's port (written or, for port 443, left out), no user name and no password. Paths and
// queries are not restricted.
bool is_service_url(const Url& url, const ServiceOrigin& origin);

// The same for URL text: false when `text` does not parse.
bool is_service_url(std::string_view text, const ServiceOrigin& origin);

// `text` parses as a URL on the service origin whose path is exactly "/".
bool is_service_root(std::string_view text, const ServiceOrigin& origin);

}
