#pragma once

#include "host/webview_host.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace skarvel::launcher::testing {

// A scripted webview host: windows are records, every operation is logged as text, failures are
// switched on per operation, and posted jobs wait until the test runs them. Its main thread is the
// one that created it until a thread runs a posted job, then the last thread that did.
class FakeWebviewHost final : public host::WebviewHost {
public:
    struct Window {
        host::WindowSettings settings;
        bool visible = false;
        bool webview_visible = true;
        std::string url;
        std::shared_ptr<host::PageEventHandler> handlers;
        // Destroyed but still known to the host until `finish_destroying`.
        bool dying = false;
    };

    // Any thread.
    bool post_to_main(std::function<void()> job) override;

    // Runs the oldest posted job; false when none is waiting.
    bool run_one_job();
    std::size_t waiting_jobs() const;
    // Blocks until a job is posted or `closed`; used by tests that run a real dispatcher.
    bool wait_for_job();

    // Windows destroyed while `destroy_lingers` is set vanish only now.
    void finish_destroying();

    Window* window(std::string_view label);
    const Window* window(std::string_view label) const;
    // Sets what `current_url` answers for the window (the page navigated by itself).
    void set_url(std::string_view label, std::string url);

    // Operations in order, e.g. "create online", "show offline", "navigate online https://…".
    std::vector<std::string> operations;
    std::vector<std::string> scripts_evaluated;

    // Failure switches.
    std::set<std::string, std::less<>> failing_operations;
    bool refuse_posts = false;
    // What the file dialogs answer (none: the user closes them), and every dialog shown.
    std::optional<std::filesystem::path> chosen_file;
    // The user picks a place without a local path (overrides `chosen_file`).
    bool choose_non_local = false;
    std::vector<host::FileDialogOptions> dialogs_shown;
    // What `data_directory` answers; none makes it fail.
    std::optional<std::filesystem::path> data_directory_path;
    bool destroy_lingers = false;
    // What the program registered for the local scheme.
    std::shared_ptr<host::SchemeHandler> scheme_handler;

protected:
    void set_scheme_handler_impl(std::shared_ptr<host::SchemeHandler> handler) override { scheme_handler = std::move(handler); }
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
    bool fails(std::string_view operation, std::string_view label) const;
    host::FileChoice dialog_choice() const;
    void log(std::string_view operation, std::string_view label, std::string_view extra = {});

    std::map<std::string, Window, std::less<>> windows_;
    mutable std::mutex jobs_mutex_;
    std::condition_variable job_posted_;
    std::deque<std::function<void()>> jobs_;
};

}
