/*
 * Implements the scripted host by keeping each window as a record in `windows_` keyed by label.
 * Most window operations first log "operation label" into `operations`, then fail when the window
 * is unknown or when that same text is in `failing_operations`; the queries `is_visible` and
 * `current_url` check failures but log nothing. Posted jobs wait in a mutex-guarded deque until
 * `run_one_job` takes the oldest. That job runs on whatever thread called it, and that thread
 * becomes the host's main thread. File dialogs answer synchronously from `chosen_file` and
 * `choose_non_local`.
 */
#include "fake_webview_host.h"

namespace skarvel::launcher::testing {

bool FakeWebviewHost::post_to_main(std::function<void()> job)
{
    {
        // `refuse_posts` is checked under the same lock as the push, so a refused job is dropped
        // unrun and only the false result tells the caller.
        std::lock_guard guard(jobs_mutex_);
        if (refuse_posts)
            return false;
        jobs_.push_back(std::move(job));
    }
    // The notify comes after the lock is released, and it wakes `wait_for_job`.
    job_posted_.notify_all();
    return true;
}

bool FakeWebviewHost::run_one_job()
{
    std::function<void()> job;
    {
        std::lock_guard guard(jobs_mutex_);
        if (jobs_.empty())
            return false;
        // The job is moved out and the lock released before it runs. A job may therefore post
        // further jobs without deadlocking on the non-recursive `jobs_mutex_`.
        job = std::move(jobs_.front());
        jobs_.pop_front();
    }
    // Whichever thread runs the posted jobs is the scripted main thread.
    set_main_thread(std::this_thread::get_id());
    job();
    return true;
}

std::size_t FakeWebviewHost::waiting_jobs() const
{
    std::lock_guard guard(jobs_mutex_);
    return jobs_.size();
}

bool FakeWebviewHost::wait_for_job()
{
    std::unique_lock guard(jobs_mutex_);
    // The predicate returns at once if a job is already queued and ignores spurious wakeups. After
    // five seconds with the deque still empty it returns false.
    return job_posted_.wait_for(guard, std::chrono::seconds(5), [this] { return !jobs_.empty(); });
}

bool FakeWebviewHost::fails(std::string_view operation, std::string_view label) const
{
    // The key is the operation and the label joined by one space, for example "show online".
    return failing_operations.contains(std::string(operation) + " " + std::string(label));
}

void FakeWebviewHost::log(std::string_view operation, std::string_view label, std::string_view extra)
{
    std::string entry = std::string(operation) + " " + std::string(label);
    // Without `extra` the entry has no trailing space.
    if (!extra.empty())
        entry += " " + std::string(extra);
    operations.push_back(std::move(entry));
}

Result<void> FakeWebviewHost::create_window_impl(host::WindowSettings settings)
{
    // Logged before the checks, so a failed create still appears in `operations`.
    log("create", settings.label);
    // A label already in the map fails, including a window that is only marked dying. That is how
    // a lingering window blocks a new one.
    if (fails("create", settings.label) || windows_.contains(settings.label))
        return failure("create failed");
    Window created;
    // Only `Visibility::Visible` starts the window shown. The URL starts at `first_url` without
    // any "navigate" entry.
    created.visible = settings.initial_visibility == host::Visibility::Visible;
    created.url = settings.first_url;
    created.settings = std::move(settings);
    // The label is copied out first so the map key is a separate string from the record moved in
    // beside it.
    auto label = created.settings.label;
    windows_.emplace(std::move(label), std::move(created));
    return {};
}

bool FakeWebviewHost::has_window_impl(std::string_view label) const
{
    // Dying windows still count as present.
    return windows_.contains(label);
}

void FakeWebviewHost::destroy_window_impl(std::string_view label)
{
    // An unknown label is logged and then ignored.
    log("destroy", label);
    auto found = windows_.find(label);
    if (found == windows_.end())
        return;
    if (destroy_lingers)
        found->second.dying = true;
    else
        windows_.erase(found);
}

void FakeWebviewHost::finish_destroying()
{
    // Every window marked dying is removed in one pass.
    std::erase_if(windows_, [](const auto& entry) { return entry.second.dying; });
}

Result<void> FakeWebviewHost::show_impl(std::string_view label)
{
    log("show", label);
    // `window` finds dying windows too, so showing a destroyed but lingering window still
    // succeeds.
    auto* shown = window(label);
    if (shown == nullptr || fails("show", label))
        return failure("show failed");
    shown->visible = true;
    return {};
}

Result<void> FakeWebviewHost::hide_impl(std::string_view label)
{
    log("hide", label);
    auto* hidden = window(label);
    if (hidden == nullptr || fails("hide", label))
        return failure("hide failed");
    hidden->visible = false;
    return {};
}

Result<void> FakeWebviewHost::focus_impl(std::string_view label)
{
    log("focus", label);
    // Focus changes no state; it can only be logged and made to fail.
    if (window(label) == nullptr || fails("focus", label))
        return failure("focus failed");
    return {};
}

Result<bool> FakeWebviewHost::is_visible_impl(std::string_view label) const
{
    const auto* found = window(label);
    if (found == nullptr || fails("is_visible", label))
        return failure("visibility unknown");
    return found->visible;
}

Result<void> FakeWebviewHost::set_webview_visible_impl(std::string_view label, bool visible)
{
    // This operation has no failure switch; it fails only for an unknown window.
    log(visible ? "webview_visible" : "webview_invisible", label);
    auto* found = window(label);
    if (found == nullptr)
        return failure("no window");
    found->webview_visible = visible;
    return {};
}

Result<std::string> FakeWebviewHost::current_url_impl(std::string_view label) const
{
    const auto* found = window(label);
    if (found == nullptr || fails("current_url", label))
        return failure("no url");
    return found->url;
}

Result<void> FakeWebviewHost::navigate_impl(std::string_view label, std::string_view url)
{
    log("navigate", label, url);
    auto* found = window(label);
    if (found == nullptr || fails("navigate", label))
        return failure("navigate failed");
    // Later `current_url` calls answer this URL until it is changed again here or through
    // `set_url`.
    found->url = url;
    return {};
}

Result<void> FakeWebviewHost::evaluate_script_impl(std::string_view label, std::string_view script)
{
    log("evaluate", label);
    // Like `set_webview_visible`, this ignores `failing_operations`. The script text is kept
    // verbatim in `scripts_evaluated`.
    if (window(label) == nullptr)
        return failure("no window");
    scripts_evaluated.emplace_back(script);
    return {};
}

Result<void> FakeWebviewHost::set_page_handlers_impl(std::string_view label, std::shared_ptr<host::PageEventHandler> handlers)
{
    log("set_page_handlers", label);
    auto* found = window(label);
    if (found == nullptr || fails("set_page_handlers", label))
        return failure("handlers refused");
    found->handlers = std::move(handlers);
    return {};
}

host::FileChoice FakeWebviewHost::dialog_choice() const
{
    // Checked first, so a non-local choice wins even when `chosen_file` is set.
    if (choose_non_local)
        return host::FileChoice::not_local();
    return chosen_file ? host::FileChoice::chosen(*chosen_file) : host::FileChoice::cancelled();
}

void FakeWebviewHost::choose_file_to_open_impl(host::FileDialogOptions options, host::FileChosen done)
{
    dialogs_shown.push_back(std::move(options));
    // `done` runs before this method returns, inside the caller's call.
    done(dialog_choice());
}

void FakeWebviewHost::choose_file_to_save_impl(host::FileDialogOptions options, host::FileChosen done)
{
    dialogs_shown.push_back(std::move(options));
    done(dialog_choice());
}

Result<std::filesystem::path> FakeWebviewHost::data_directory_impl() const
{
    if (!data_directory_path)
        return failure("no data directory");
    return *data_directory_path;
}

void FakeWebviewHost::exit_impl(int code)
{
    // Only logs, with the code in place of a label (for example "exit 0"); nothing stops or
    // closes.
    log("exit", std::to_string(code));
}

FakeWebviewHost::Window* FakeWebviewHost::window(std::string_view label)
{
    auto found = windows_.find(label);
    // The pointer stays valid until that entry is erased, because `std::map` never moves its
    // nodes.
    return found == windows_.end() ? nullptr : &found->second;
}

const FakeWebviewHost::Window* FakeWebviewHost::window(std::string_view label) const
{
    auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : &found->second;
}

void FakeWebviewHost::set_url(std::string_view label, std::string url)
{
    // An unknown label is ignored and nothing is logged.
    if (auto* found = window(label))
        found->url = std::move(url);
}

}
