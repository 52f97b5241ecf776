/*
 * Wraps the webview host for the request handlers, reporting only the failures each member
 * promises. The settings factories are called anew for every window creation, and
 * `install_page_handlers` defers its work to a main-thread job that hands the outcome back to the
 * launcher as a dispatched request.
 */
#include "launcher/window_operations.h"

#include "launcher/online_page_handlers.h"
#include "launcher/window_settings.h"

namespace skarvel::launcher {

WindowOperations::WindowOperations(host::WebviewHost& host, LauncherHandle launcher,
    links::ServiceOrigin service, SettingsFactory offline_settings, SettingsFactory online_settings)
    : host_(host)
    , launcher_(std::move(launcher))
    , service_(std::move(service))
    , offline_settings_(std::move(offline_settings))
    , online_settings_(std::move(online_settings))
{
}

Result<void> WindowOperations::show_offline_window()
{
    // An existing window is reused: its webview is made visible before the window is shown, and a
    // failed focus still counts as success.
    if (host_.window_exists(offline_window_label)) {
        (void)host_.set_webview_visible(offline_window_label, true);
        if (!host_.show(offline_window_label))
            return failure(std::string(offline_window_show_failed));
        (void)host_.focus(offline_window_label);
    } else if (!host_.create_window(offline_settings_())) {
        return failure(std::string(offline_window_open_failed));
    }
    // Reached only when showing or creating succeeded.
    launcher_.record(Phase::OfflineShown);
    return {};
}

bool WindowOperations::exists(std::string_view label) const
{
    return host_.window_exists(label);
}

void WindowOperations::destroy_window(std::string_view label)
{
    host_.destroy_window(label);
}

Result<void> WindowOperations::build_online_window()
{
    return host_.create_window(online_settings_());
}

bool WindowOperations::install_page_handlers(std::uint64_t generation)
{
    // The host is captured by reference and the launcher handle and origin by copy, because the
    // job may run after this call returns.
    return host_.post_to_main([&host = host_, launcher = launcher_, service = service_, generation] {
        auto handlers = std::make_shared<OnlinePageHandlers>(launcher, host, service, generation);
        // Each job builds a fresh handler set tied to its generation; when installing fails, the
        // job dispatches `HandlersFailed` and records nothing.
        if (!host.set_page_handlers(online_window_label, std::move(handlers))) {
            (void)launcher.dispatch(HandlersFailed{generation});
            return;
        }
        launcher.record(Phase::HandlersInstalled, Outcome::Success);
        (void)launcher.dispatch(BeginNavigation{generation});
    });
}

bool WindowOperations::navigate_online(std::string_view url)
{
    // The host's error detail is dropped; callers see only success or failure.
    return host_.navigate(online_window_label, url).has_value();
}

Result<void> WindowOperations::show_and_focus(std::string_view label)
{
    if (auto shown = host_.show(label); !shown)
        return shown;
    (void)host_.focus(label);
    return {};
}

void WindowOperations::set_webview_visible(std::string_view label, bool visible)
{
    (void)host_.set_webview_visible(label, visible);
}

void WindowOperations::bring_online_to_front()
{
    set_webview_visible(online_window_label, true);
    (void)show_and_focus(online_window_label);
    if (host_.window_exists(offline_window_label)) {
        set_webview_visible(offline_window_label, false);
        (void)host_.hide(offline_window_label);
    }
}

void WindowOperations::hide_online_window()
{
    set_webview_visible(online_window_label, false);
    (void)host_.hide(online_window_label);
}

void WindowOperations::ask_page_to_recheck()
{
    (void)host_.evaluate_script(
        online_window_label, "window.dispatchEvent(new Event('skarvel:desktop-check-connection'));");
}

Result<std::string> WindowOperations::online_url() const
{
    return host_.current_url(online_window_label);
}

Result<bool> WindowOperations::is_visible(std::string_view label) const
{
    return host_.is_visible(label);
}

}
