#pragma once

#include "host/webview_host.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

typedef struct _GtkApplication GtkApplication;
typedef struct _WebKitWebView WebKitWebView;

namespace skarvel::gtk {

struct HostWindow;

// The webview host on GTK 4 and WebKitGTK 6.0: one GtkApplicationWindow with one WebKitWebView
// per label, the local origin as a secure custom URI scheme, and the command channel as a
// script-message handler with replies that exists only in windows that ask for it.
class GtkWebviewHost final : public host::WebviewHost {
public:
    // Must be created on the main thread after gtk_init (GtkApplication's startup). Holds the
    // application so that the launcher removing windows never ends the program by itself.
    explicit GtkWebviewHost(GtkApplication* application);
    ~GtkWebviewHost() override;

    GtkWebviewHost(const GtkWebviewHost&) = delete;
    GtkWebviewHost& operator=(const GtkWebviewHost&) = delete;

    // Calls from command channels go here. Set before the first window with a channel exists.
    void set_command_handler(std::shared_ptr<host::CommandHandler> handler);

    // Trusts a PEM certificate for one host in addition to the system's trust store (test builds).
    Result<void> trust_certificate_for_host(const std::string& pem_path, const std::string& host_name);

    // Any thread. After this, post_to_main refuses new jobs.
    void event_loop_finished() { loop_finished_ = true; }
    int exit_code() const { return exit_code_; }

    bool post_to_main(std::function<void()> job) override;

    // The window holding `webview`, if it is one of the host's.
    HostWindow* window_of(WebKitWebView* webview) const;

    // Called by a window's destroy signal.
    void forget_window(const std::string& label);

    std::shared_ptr<host::CommandHandler> command_handler() const { return command_handler_; }
    std::shared_ptr<host::SchemeHandler> scheme_handler() const { return scheme_handler_; }

protected:
    void set_scheme_handler_impl(std::shared_ptr<host::SchemeHandler> handler) override;
    bool has_window_impl(std::string_view label) const override;
    Result<void> create_window_impl(host::WindowSettings settings) override;
    void destroy_window_impl(std::string_view label) override;
    Result<void> show_impl(std::string_view label) override;
    Result<void> hide_impl(std::string_view label) override;
    Result<void> focus_impl(std::string_view label) override;
    Result<bool> is_visible_impl(std::string_view label) const override;
    Result<void> set_webview_visible_impl(std::string_view label, bool visible) override;
    Result<std::string> current_url_impl(std::string_view label) const override;
    Result<void> navigate_impl(std::string_view label, std::string_view url) override;
    Result<void> evaluate_script_impl(std::string_view label, std::string_view script) override;
    Result<void> set_page_handlers_impl(std::string_view label, std::shared_ptr<host::PageEventHandler> handlers) override;
    void choose_file_to_open_impl(host::FileDialogOptions options, host::FileChosen done) override;
    void choose_file_to_save_impl(host::FileDialogOptions options, host::FileChosen done) override;
    Result<std::filesystem::path> data_directory_impl() const override;
    void exit_impl(int code) override;

private:
    // The window labelled `label`, which the interface's checks found before any `…_impl` runs.
    HostWindow& find(std::string_view label) const;

    GtkApplication* application_;
    std::map<std::string, std::unique_ptr<HostWindow>, std::less<>> windows_;
    std::shared_ptr<host::CommandHandler> command_handler_;
    std::shared_ptr<host::SchemeHandler> scheme_handler_;
    std::atomic<bool> loop_finished_ { false };
    int exit_code_ = 0;
};

}
