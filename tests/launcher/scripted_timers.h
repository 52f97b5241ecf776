/*
 * Test double for LauncherTimers: start() only queues the delay and callback, and a test later
 * fires them with fire() or counts them with waiting(). Timers are matched by their exact delay,
 * so a test names a timer by the duration the launcher configured for it. A mutex guards the
 * queue, since the launcher may start timers from other threads.
 */
#pragma once

#include "launcher/launcher_timers.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace skarvel::launcher::testing {

// Timers that fire only when the test says so.
class ScriptedTimers final : public LauncherTimers {
public:
    void start(std::chrono::milliseconds delay, std::function<void()> expiry) override
    {
        std::lock_guard guard(mutex_);
        pending_.push_back({delay, std::move(expiry)});
    }

    // Fires, oldest first, every waiting timer started with `delay`; answers how many fired.
    std::size_t fire(std::chrono::milliseconds delay)
    {
        // Expiries are moved out under the lock and run after releasing it, so a callback may
        // start new timers without deadlocking; timers it starts are not fired by this call.
        std::vector<std::function<void()>> due;
        {
            std::lock_guard guard(mutex_);
            std::erase_if(pending_, [&](Pending& timer) {
                if (timer.delay != delay)
                    return false;
                due.push_back(std::move(timer.expiry));
                return true;
            });
        }
        for (auto& expiry : due)
            expiry();
        return due.size();
    }

    std::size_t waiting(std::chrono::milliseconds delay) const
    {
        std::lock_guard guard(mutex_);
        std::size_t count = 0;
        for (const auto& timer : pending_)
            count += timer.delay == delay ? 1 : 0;
        return count;
    }

private:
    struct Pending {
        std::chrono::milliseconds delay;
        std::function<void()> expiry;
    };
    mutable std::mutex mutex_;
    std::vector<Pending> pending_;
};

}
