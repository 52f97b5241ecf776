#pragma once

#include "host/webview_host.h"
#include "links/local_url.h"

#include <memory>
#include <string>
#include <string_view>

namespace skarvel::launcher {

inline constexpr std::string_view offline_window_label = "offline";
inline constexpr std::string_view online_window_label = "online";
// The offline workspace's page on the local origin.
inline constexpr std::string_view default_workspace_url = links::workspace_page_url;

// The offline workspace's window: shown at once on `first_url` (the workspace page of the local
// origin) with the command channel; `delegate` carries its navigation policy and close handling.
host::WindowSettings offline_window_settings(std::string first_url, std::shared_ptr<host::WindowDelegate> delegate);

// The online window: hidden, on "about:blank", with the product's user agent and the two injected
// page scripts (reference data, then connectivity monitor), without command channel; `delegate`
// carries its navigation policy and close handling.
host::WindowSettings online_window_settings(std::shared_ptr<host::WindowDelegate> delegate);

}
