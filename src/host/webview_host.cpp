/*
 * Implements the public side of WebviewHost. Each member checks that it runs on the recorded main
 * thread and, where it names a window, that the window exists, then forwards to the engine's
 * protected _impl counterpart. The main thread is captured at construction and held atomically, so
 * on_main_thread may be asked from any thread while a subclass moves it with set_main_thread.
 */
#include "host/webview_host.h"

#include "core/verify.h"

namespace skarvel::host {

WebviewHost::WebviewHost()
    : main_thread_(std::this_thread::get_id())
{
}

bool WebviewHost::on_main_thread() const
{
    return std::this_thread::get_id() == main_thread_;
}

void WebviewHost::verify_main_thread() const
{
    // verify aborts in every build, so a call from the wrong thread ends the program instead of
    // returning an error.
    verify(on_main_thread(), "webview host used off the main thread");
}

// Checks existence only; every caller verifies the thread first. The failure message carries the
// label as given.
Result<void> WebviewHost::require_window(std::string_view label) const
{
    if (!has_window_impl(label))
        return failure("no window labelled " + std::string(label));
    return {};
}

void WebviewHost::set_scheme_handler(std::shared_ptr<SchemeHandler> handler)
{
    verify_main_thread();
    set_scheme_handler_impl(std::move(handler));
}

Result<void> WebviewHost::create_window(WindowSettings settings)
{
    verify_main_thread();
    // Labels stay unique: a taken label fails here before the engine sees it, so
    // create_window_impl only ever receives a fresh label.
    if (has_window_impl(settings.label))
        return failure("a window labelled " + settings.label + " exists already");
    return create_window_impl(std::move(settings));
}

bool WebviewHost::window_exists(std::string_view label) const
{
    verify_main_thread();
    return has_window_impl(label);
}

void WebviewHost::destroy_window(std::string_view label)
{
    verify_main_thread();
    // An unknown label does nothing, so a second destroy of the same window is a no-op.
    if (has_window_impl(label))
        destroy_window_impl(label);
}

Result<void> WebviewHost::show(std::string_view label)
{
    verify_main_thread();
    // TRY leaves with require_window's failure, so show_impl is reached only for an existing
    // window; the same guard precedes every window member below.
    TRY(require_window(label));
    return show_impl(label);
}

Result<void> WebviewHost::hide(std::string_view label)
{
    verify_main_thread();
    TRY(require_window(label));
    return hide_impl(label);
}

Result<void> WebviewHost::focus(std::string_view label)
{
    verify_main_thread();
    TRY(require_window(label));
    return focus_impl(label);
}

Result<bool> WebviewHost::is_visible(std::string_view label) const
{
    verify_main_thread();
    TRY(require_window(label));
    return is_visible_impl(label);
}

Result<void> WebviewHost::set_webview_visible(std::string_view label, bool visible)
{
    verify_main_thread();
    TRY(require_window(label));
    return set_webview_visible_impl(label, visible);
}

Result<std::string> WebviewHost::current_url(std::string_view label) const
{
    verify_main_thread();
    TRY(require_window(label));
    return current_url_impl(label);
}

Result<void> WebviewHost::navigate(std::string_view label, std::string_view url)
{
    verify_main_thread();
    TRY(require_window(label));
    return navigate_impl(label, url);
}

Result<void> WebviewHost::evaluate_script(std::string_view label, std::string_view script)
{
    verify_main_thread();
    TRY(require_window(label));
    return evaluate_script_impl(label, script);
}

Result<void> WebviewHost::set_page_handlers(std::string_view label, std::shared_ptr<PageEventHandler> handlers)
{
    verify_main_thread();
    TRY(require_window(label));
    return set_page_handlers_impl(label, std::move(handlers));
}

void WebviewHost::choose_file_to_open(FileDialogOptions options, FileChosen done)
{
    verify_main_thread();
    // File dialogs name no window, so only the thread is checked before forwarding.
    choose_file_to_open_impl(std::move(options), std::move(done));
}

void WebviewHost::choose_file_to_save(FileDialogOptions options, FileChosen done)
{
    verify_main_thread();
    choose_file_to_save_impl(std::move(options), std::move(done));
}

Result<std::filesystem::path> WebviewHost::data_directory() const
{
    verify_main_thread();
    return data_directory_impl();
}

void WebviewHost::exit(int code)
{
    verify_main_thread();
    exit_impl(code);
}

}
