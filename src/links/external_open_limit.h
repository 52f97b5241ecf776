#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace skarvel::links {

// How many URLs the pages of both windows may hand to the system browser: at most one per real
// user action (a key, button or touch the window received, noted with `user_acted`), taken
// within a second of that action, and never more than one a second. Script the program runs in
// a page (a dispatched event, say) is not a user action even when the engine treats it as a
// gesture, so a page cannot turn it into browser launches.
//
// Not synchronised: the windows' delegates use it on the main thread.
class ExternalOpenLimit {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds action_lifetime { 1000 };
    static constexpr std::chrono::milliseconds minimum_interval { 1000 };

    // `clock` defaults to the steady clock.
    explicit ExternalOpenLimit(Clock clock = {});

    void user_acted();

    // Whether one URL may be opened now; a yes uses up the action that allowed it.
    bool take();

private:
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> unused_action_;
    std::optional<std::chrono::steady_clock::time_point> last_open_;
};

}
