#pragma once

#include "core/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

struct WindowSettings {
    std::string label;
    std::string title;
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

// A page's call of a command through the command channel.
struct CommandCall {
    // The label of the window whose webview made the call.
    std::string window_label;
    // The URL of the calling page as the host knows it (not as the page claims it).
    std::string page_url;
    std::string command;
    // The argument object as JSON text (already checked to be JSON by the host).
    std::string arguments_json;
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

// A request a page made of the program's local scheme (links/local_url.h).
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

    // Requests of the local scheme go here. Set before the first window exists; until then
    // every request is answered 404.
    virtual void set_scheme_handler(std::shared_ptr<SchemeHandler> handler) = 0;

    virtual Result<void> create_window(WindowSettings settings) = 0;
    virtual bool window_exists(std::string_view label) const = 0;
    // Removes the window without a close request. The window may still be found right after.
    virtual void destroy_window(std::string_view label) = 0;
    virtual Result<void> show(std::string_view label) = 0;
    virtual Result<void> hide(std::string_view label) = 0;
    virtual Result<void> focus(std::string_view label) = 0;
    virtual Result<bool> is_visible(std::string_view label) const = 0;
    virtual Result<void> set_webview_visible(std::string_view label, bool visible) = 0;
    virtual Result<std::string> current_url(std::string_view label) const = 0;
    virtual Result<void> navigate(std::string_view label, std::string_view url) = 0;
    virtual Result<void> evaluate_script(std::string_view label, std::string_view script) = 0;
    virtual Result<void> set_page_handlers(std::string_view label, std::shared_ptr<PageEventHandler> handlers) = 0;

    virtual void choose_file_to_open(FileDialogOptions options, FileChosen done) = 0;
    virtual void choose_file_to_save(FileDialogOptions options, FileChosen done) = 0;

    virtual Result<std::filesystem::path> data_directory() const = 0;
    virtual void exit(int code) = 0;
};

}
