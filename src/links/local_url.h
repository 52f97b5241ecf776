#pragma once

#include "core/url.h"
#include "host/webview_host.h"

#include <string_view>

namespace skarvel::links {

// The program's own origin for application content, where the webview host serves the offline
// workspace: the custom scheme with host "localhost". Only the custom scheme counts. A plain-http
// local name (such as "http://skarvel.localhost") is served by nothing on this host and resolves
// to loopback, so any local process listening on port 80 would answer it.
inline constexpr std::string_view local_scheme = host::local_scheme;
inline constexpr std::string_view local_host = "localhost";
// The offline workspace's page on the local origin.
inline constexpr std::string_view workspace_page_url = "skarvel-app://localhost/index.html";

// Whether `url` is on the local origin: "skarvel-app" with host "localhost", no port, no user
// name and no password. The custom scheme is not special, so its host is compared as written
// (case included).
bool is_local_url(const Url& url);

// The same for URL text: false when `text` does not parse.
bool is_local_url(std::string_view text);

}
