#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace skarvel::links {

// When a page may ask for the save dialog of a download: the rule that opening links externally
// follows. Only from the window in front; at most one download per real user action (a key,
// button or touch the window received, noted with `user_acted`), taken within a second of it; and
// never while another download's save dialog is open. So no page, frame or hidden window can
// put up one modal dialog after another.
//
// Not synchronised: the windows' delegates use it on the main thread.
class DownloadLimit {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds action_lifetime { 1000 };

    enum class Window { InFront, Behind };

    // `clock` defaults to the steady clock.
    explicit DownloadLimit(Clock clock = {});

    void user_acted();

    // Whether a download from `window` may ask where to save now. A yes uses up the action that
    // allowed it and holds the dialog until `dialog_closed`.
    bool take(Window window);

    // The save dialog that `take` allowed is gone (answered, or the download ended first).
    void dialog_closed();

private:
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> unused_action_;
    bool dialog_open_ = false;
};

}
