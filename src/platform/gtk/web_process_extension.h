#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel::gtk {

// Has every web process of the program load the guard that stops top-level navigations off the
// service origin (`service_host` as it appears in a URL, and `service_port`) before their request is
// sent (web_process_extension/). Once, on the main thread, before the first webview exists.
void load_web_process_extension(const std::string& service_host, std::uint16_t service_port);

// The target of a top-level navigation the guard refused, from the URL its load failed with;
// none for any other URL.
std::optional<std::string> refused_navigation_target(std::string_view failing_uri);

}
