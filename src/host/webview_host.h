#pragma once

#include "core/result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace skarvel::host {

// Everything the launcher, the command bridge and the page bridge need from a webview host.
// Implementations: the GTK 4 + WebKitGTK host of the program, and scripted fakes in tests.
//
// Threading: every member must be called on the main thread, except `post_to_main`, which any
// thread may call. Every delegate callback arrives on the main thread.

struct Rgba {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};

struct LogicalSize {
    int width;
    int height;
};

enum class Visibility { Visible, Hidden };
enum class Decision { Allow, Deny };

// What started a navigation. WebKitGTK asks the same question for a frame's own loads as for the
// page's, without saying which; only navigations the user started may open the system browser,
// so that a page's frames or scripts can never open browser tabs on their own.
enum class Trigger { User, Page };

// How a page may reach native code from a window.
enum class CommandChannel {
    None,
    // The command channel: `window.__SKARVEL_DESKTOP__` is true and
    // `window.__SKARVEL_INVOKE__(command, args)` returns a promise of the command's answer.
    Commands,
};

// Per-window callbacks. The host keeps the delegate alive as long as the window.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;

    // Before a navigation of the window's page.
    virtual Decision decide_navigation(std::string_view url, Trigger trigger) = 0;
    // A page asked for a new window (a link with a target, window.open).
    virtual Decision decide_new_window(std::string_view url, Trigger trigger) = 0;
    // A page started a download, which would ask where to save it; `in_front` tells whether the
    // window is the one shown. On Allow, `download_dialog_closed` follows once that dialog is gone
    // (or the download ended before asking).
    virtual Decision decide_download(bool in_front) = 0;
    virtual void download_dialog_closed() = 0;
    // The page asked to read the device's position; `page_url` is the URL the webview shows (not
    // one the page names). The host denies every other permission a page asks for.
    virtual Decision decide_geolocation(std::string_view page_url) = 0;
    // The user asked to close the window; the window is closed after this returns.
    virtual void close_requested() = 0;
    // The user pressed a key, a mouse button or touched the window: a real action, which scripts
    // (the page's or those the program runs in it) cannot fake.
    virtual void user_acted() = 0;
};

// Page events of one webview, installed after the window exists (`set_page_handlers`).
class PageEventHandler {
public:
    virtual ~PageEventHandler() = default;

    // A top-level navigation starts. Navigation ids grow monotonically per webview.
    virtual void navigation_starting(std::uint64_t navigation_id) = 0;
    // A top-level navigation ended. `web_error_status` follows the WebView2 numbering the launcher
    // uses: 0 for success, 14 for cancelled, other values for failures.
    virtual void navigation_completed(std::uint64_t navigation_id, bool success, std::int32_t web_error_status) = 0;
    // A message posted by the page. `source_url` is the URL of the document that posted it, as far
    // as the host can prove it; `body` is empty when the message was not a string.
    virtual void page_message(std::string_view source_url, std::optional<std::string_view> body) = 0;
};

// The longest message a page may post (`WindowSettings::page_messages`), in bytes of UTF-8.
inline constexpr std::size_t max_page_message_bytes = 524288;

struct WindowSettings {
    std::string label;
    std::string title;
    // The page loaded as the window is created; empty: none, and the window shows its background
    // (with no page process started for it) until its first `navigate`.
    std::string first_url;
    LogicalSize inner_size;
    LogicalSize minimum_size;
    Rgba background;
    Visibility initial_visibility;
    // None: the webview's own user agent.
    std::optional<std::string> user_agent;
    // Run at the start of every top-level document, main frame only, in this order.
    std::vector<std::string> document_start_scripts;
    CommandChannel command_channel = CommandChannel::None;
    // When true, the top-level document can post messages with `window.chrome.webview.postMessage`
    // and they reach `PageEventHandler::page_message`; messages from any other frame never do.
    bool page_messages = false;
    std::shared_ptr<WindowDelegate> delegate;
};

// The largest command message a host hands on, in bytes of UTF-8 and equally in UTF-16 code units
// of the page's string; a longer one reaches the handler as no message at all, unconverted.
inline constexpr std::size_t max_command_message_bytes = 9 * 1024 * 1024;

// A page's call through the command channel, as the page posted it: the handler decodes it.
struct CommandCall {
    // The label of the window whose webview made the call.
    std::string window_label;
    // The URL of the calling page as the host knows it (not as the page claims it).
    std::string page_url;
    // The text the page posted; none when it posted something else than a string or a string
    // longer than `max_command_message_bytes`.
    std::optional<std::string> message;
};

// Answers exactly once with JSON text or with an error message. May be called from any thread.
class CommandReply {
public:
    virtual ~CommandReply() = default;
    virtual void succeed(std::string json) = 0;
    virtual void fail(std::string message) = 0;
};

class CommandHandler {
public:
    virtual ~CommandHandler() = default;
    virtual void handle(CommandCall call, std::shared_ptr<CommandReply> reply) = 0;
};

// The program's own scheme, whose requests the host hands to the `SchemeHandler` (the local
// origin's rule is links/local_url.h).
inline constexpr std::string_view local_scheme = "skarvel-app";

// A request a page made of the program's local scheme.
struct SchemeRequest {
    std::string url;
    // The label of the window whose webview asked and the URL of its page as the host knows it
    // (not as the page claims it); both empty when the request came from none of the windows.
    std::string window_label;
    std::string page_url;
};

struct SchemeResponse {
    int status = 404;
    std::string reason;
    std::string content_type;
    // The body: its own bytes, or bytes that live as long as the program (the embedded page),
    // which are borrowed instead.
    std::string body;
    std::span<const unsigned char> static_body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Answers exactly once. May be called from any thread.
class SchemeReply {
public:
    virtual ~SchemeReply() = default;
    virtual void finish(SchemeResponse response) = 0;
};

// Answers the local scheme's requests; called on the main thread, and may answer later from
// another thread.
class SchemeHandler {
public:
    virtual ~SchemeHandler() = default;
    virtual void handle(SchemeRequest request, std::shared_ptr<SchemeReply> reply) = 0;
};

struct FileDialogOptions {
    std::string title;
    // The one filter offered; none when `extension` is empty.
    std::string filter_name;
    // Without the dot, for example "mbtiles".
    std::string extension;
    // Save dialogs only: the file name filled in.
    std::string proposed_name;
};

// What the user did with a file dialog.
struct FileChoice {
    enum class Kind {
        Chosen,
        // Closed without choosing.
        Cancelled,
        // Chose a location that has no local path (a network place or a phone the file manager
        // shows), which the program cannot open or write.
        NotLocal,
    };
    Kind kind;
    // Set for `Chosen` only.
    std::filesystem::path path;

    static FileChoice chosen(std::filesystem::path path) { return { Kind::Chosen, std::move(path) }; }
    static FileChoice cancelled() { return { Kind::Cancelled, {} }; }
    static FileChoice not_local() { return { Kind::NotLocal, {} }; }
};

using FileChosen = std::function<void(FileChoice)>;

// The application menu: one submenu of items, then a separator and the platform's quit item.
struct MenuItem {
    std::string id;
    std::string text;
    // "CmdOrCtrl+<key>": the platform's command modifier with the key.
    std::string accelerator;
};

struct ApplicationMenu {
    std::string title;
    std::vector<MenuItem> items;
    std::string quit_text;
};

class WebviewHost {
public:
    virtual ~WebviewHost() = default;

    // Any thread. Runs the job on the main thread; false when the event loop is gone.
    virtual bool post_to_main(std::function<void()> job) = 0;

    // Any thread. Whether the caller runs on the host's main thread (the one that created it).
    bool on_main_thread() const;
    // Ends the program with a message when the caller is not on the main thread: the contract of
    // every member below, and of every "main thread" member of the program that drives the host.
    void verify_main_thread() const;

    // Each member below checks the thread and, where it names a window, that the window exists
    // (failing with "no window labelled <label>") before the engine's `…_impl` runs.

    // Requests of the local scheme go here. Set before the first window exists; until then
    // every request is answered 404.
    void set_scheme_handler(std::shared_ptr<SchemeHandler> handler);

    Result<void> create_window(WindowSettings settings);
    bool window_exists(std::string_view label) const;
    // Removes the window without a close request. The window may still be found right after.
    void destroy_window(std::string_view label);
    Result<void> show(std::string_view label);
    Result<void> hide(std::string_view label);
    Result<void> focus(std::string_view label);
    Result<bool> is_visible(std::string_view label) const;
    Result<void> set_webview_visible(std::string_view label, bool visible);
    Result<std::string> current_url(std::string_view label) const;
    Result<void> navigate(std::string_view label, std::string_view url);
    Result<void> evaluate_script(std::string_view label, std::string_view script);
    Result<void> set_page_handlers(std::string_view label, std::shared_ptr<PageEventHandler> handlers);

    void choose_file_to_open(FileDialogOptions options, FileChosen done);
    void choose_file_to_save(FileDialogOptions options, FileChosen done);

    Result<std::filesystem::path> data_directory() const;
    void exit(int code);

protected:
    // The thread that creates the host is its main thread.
    WebviewHost();
    // For a host whose main loop runs on another thread than the one that created it.
    void set_main_thread(std::thread::id thread) { main_thread_ = thread; }

    // The engine's side of the members above, called on the main thread only. Those that name a
    // window are called only while `has_window_impl` finds it.
    virtual void set_scheme_handler_impl(std::shared_ptr<SchemeHandler> handler) = 0;
    virtual bool has_window_impl(std::string_view label) const = 0;
    virtual Result<void> create_window_impl(WindowSettings settings) = 0;
    virtual void destroy_window_impl(std::string_view label) = 0;
    virtual Result<void> show_impl(std::string_view label) = 0;
    virtual Result<void> hide_impl(std::string_view label) = 0;
    virtual Result<void> focus_impl(std::string_view label) = 0;
    virtual Result<bool> is_visible_impl(std::string_view label) const = 0;
    virtual Result<void> set_webview_visible_impl(std::string_view label, bool visible) = 0;
    virtual Result<std::string> current_url_impl(std::string_view label) const = 0;
    virtual Result<void> navigate_impl(std::string_view label, std::string_view url) = 0;
    virtual Result<void> evaluate_script_impl(std::string_view label, std::string_view script) = 0;
    virtual Result<void> set_page_handlers_impl(std::string_view label, std::shared_ptr<PageEventHandler> handlers) = 0;
    virtual void choose_file_to_open_impl(FileDialogOptions options, FileChosen done) = 0;
    virtual void choose_file_to_save_impl(FileDialogOptions options, FileChosen done) = 0;
    virtual Result<std::filesystem::path> data_directory_impl() const = 0;
    virtual void exit_impl(int code) = 0;

private:
    Result<void> require_window(std::string_view label) const;

    std::atomic<std::thread::id> main_thread_;
};

}
