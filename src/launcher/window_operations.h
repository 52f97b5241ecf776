#pragma once

#include "core/result.h"
#include "host/webview_host.h"
#include "launcher/launcher_handle.h"
#include "links/service_origin.h"

#include <functional>
#include <string>
#include <string_view>

namespace skarvel::launcher {

inline constexpr std::string_view offline_window_open_failed = "Kartet uten nett kunne ikke åpnes.";
inline constexpr std::string_view offline_window_show_failed = "Kartet uten nett kunne ikke vises.";

// The window operations the request handlers use, over the webview host. Main thread only.
// Failures of show, focus, hide and visibility calls are ignored except where a member says it
// reports them.
class WindowOperations {
public:
    using SettingsFactory = std::function<host::WindowSettings()>;

    WindowOperations(host::WebviewHost& host, LauncherHandle launcher, links::ServiceOrigin service,
        SettingsFactory offline_settings, SettingsFactory online_settings);

    // Shows (and focuses) the existing offline window, or creates it. Records "offline_shown" on
    // success. Errors: "Kartet uten nett kunne ikke vises." when showing the existing window
    // failed, "Kartet uten nett kunne ikke åpnes." when creating it failed.
    Result<void> show_offline_window();

    bool exists(std::string_view label) const;
    // Removes the window without a close request; it may still be found right afterwards.
    void destroy_window(std::string_view label);
    // Creates the online window, hidden, on "about:blank".
    Result<void> build_online_window();
    // Posts a job to the main thread that installs the page handlers bound to `generation`, then
    // records "handlers_installed"/"success" and dispatches `BeginNavigation`, or dispatches
    // `HandlersFailed`. False when the job could not be posted.
    bool install_page_handlers(std::uint64_t generation);
    bool navigate_online(std::string_view url);
    // Reports a failure to show; a failure to focus is ignored.
    Result<void> show_and_focus(std::string_view label);
    void set_webview_visible(std::string_view label, bool visible);
    // Online webview visible, online window shown and focused; then the offline window, if any,
    // gets an invisible webview and is hidden.
    void bring_online_to_front();
    void hide_online_window();
    // Asks the online page's connectivity monitor for an immediate check.
    void ask_page_to_recheck();
    Result<std::string> online_url() const;
    Result<bool> is_visible(std::string_view label) const;

private:
    host::WebviewHost& host_;
    LauncherHandle launcher_;
    links::ServiceOrigin service_;
    SettingsFactory offline_settings_;
    SettingsFactory online_settings_;
};

}
