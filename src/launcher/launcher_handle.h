#pragma once

#include "core/result.h"
#include "launcher/launcher_queue.h"
#include "launcher/runtime_state.h"

#include <memory>

namespace skarvel::launcher {

inline constexpr std::string_view dispatch_failed_message = "Vent litt og prøv igjen.";

// What code outside the request handlers holds to reach the launcher: the shared state and the
// sending end of the launcher queue. Cheap to copy; every member may be called from any thread.
class LauncherHandle {
public:
    LauncherHandle(std::shared_ptr<RuntimeState> state, std::shared_ptr<LauncherQueue> queue);

    // Enqueues without blocking. A full queue records "dispatch_full"/"failed", a closed or
    // missing one "dispatch_closed"/"failed"; both answer "Vent litt og prøv igjen.".
    Result<void> dispatch(LauncherRequest request) const;

    // Appends one event to the log; dropped silently when the state is missing or poisoned.
    void record(Phase phase, std::optional<Outcome> outcome = std::nullopt,
        std::optional<std::uint16_t> http_status = std::nullopt,
        std::optional<std::int32_t> web_error_status = std::nullopt) const;

    const std::shared_ptr<RuntimeState>& state() const { return state_; }

private:
    std::shared_ptr<RuntimeState> state_;
    std::shared_ptr<LauncherQueue> queue_;
};

}
