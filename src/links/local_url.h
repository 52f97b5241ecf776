#pragma once

#include "core/url.h"

#include <string_view>

namespace skarvel::links {

// The program's own origin for application content, where the webview host serves the offline
// workspace: the custom scheme with host "localhost", and the reserved local host name for
// plain http.
inline constexpr std::string_view local_scheme = "skarvel-app";
inline constexpr std::string_view local_host = "localhost";
// The offline workspace's page on the local origin.
inline constexpr std::string_view workspace_page_url = "skarvel-app://localhost/index.html";
inline constexpr std::string_view local_http_host = "skarvel.localhost";

// Whether `url` is on the local origin: "skarvel-app" with host "localhost" and no port, or
// "http" with host "skarvel.localhost" and port 80 (written or left out); in both cases without
// user name and password. The custom scheme is not special, so its host is compared as written
// (case included).
bool is_local_url(const Url& url);

// The same for URL text: false when `text` does not parse.
bool is_local_url(std::string_view text);

}
