#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skarvel::bridge {

// Delivered with every response of the local origin. The command channel is a script-message
// channel, not a network connection, so the page needs no connection of its own at all.
inline constexpr std::string_view local_content_security_policy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self'; connect-src 'none'; object-src 'none'; "
    "frame-src 'none'; base-uri 'self'; form-action 'none'";

struct LocalResponse {
    int status;
    std::string_view reason;
    std::string_view content_type;
    std::span<const unsigned char> body;
    std::vector<std::pair<std::string_view, std::string_view>> headers;
};

// Answers a request of the local origin (links/local_url.h) from the embedded page. `url` is the
// full request URL; a URL off the local origin or a path the page does not have answers 404.
// Paths are looked up as the URL parser normalises them, still percent-encoded, so "%2e%2e" or an
// encoded name never reaches a file. Every answer, 404 included, carries the policy.
LocalResponse serve_local_request(std::string_view url);

// The headers of the local origin's answers: the policy, no sniffing, and `cache_control`, which
// is "no-store" but for answers whose content never changes.
std::vector<std::pair<std::string_view, std::string_view>> local_headers(std::string_view cache_control = "no-store");

// The local origin's "not found" answer, with the policy.
LocalResponse local_not_found();

}
