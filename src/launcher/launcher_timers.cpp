#include "launcher/launcher_timers.h"

#include "core/entry_guard.h"

#include <asio/steady_timer.hpp>

#include <memory>

namespace skarvel::launcher {

RuntimeTimers::RuntimeTimers(AsyncRuntime& runtime)
    : runtime_(runtime)
{
}

void RuntimeTimers::start(std::chrono::milliseconds delay, std::function<void()> expiry)
{
    auto timer = std::make_shared<asio::steady_timer>(runtime_.tasks(), delay);
    // The handler keeps the timer alive until it has fired. A pool that is shutting down aborts
    // the wait; the expiry does not run then.
    timer->async_wait([timer, expiry = std::move(expiry)](const std::error_code& error) {
        if (!error)
            run_guarded(expiry);
    });
}

}
