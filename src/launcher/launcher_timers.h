#pragma once

#include "core/async_runtime.h"

#include <chrono>
#include <functional>

namespace skarvel::launcher {

// One-shot timers of the launcher. Never cancelled: what they dispatch is made harmless by the
// generation and token checks of the request handlers. Tests substitute a scripted clock.
class LauncherTimers {
public:
    virtual ~LauncherTimers() = default;
    // Runs `expiry` once, `delay` from now, off the main thread. Any thread.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> expiry) = 0;
};

// Timers on the async runtime's task pool (asio steady timers).
class RuntimeTimers final : public LauncherTimers {
public:
    explicit RuntimeTimers(AsyncRuntime& runtime);
    void start(std::chrono::milliseconds delay, std::function<void()> expiry) override;

private:
    AsyncRuntime& runtime_;
};

}
