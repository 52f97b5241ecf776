/*
 * Keeps the launcher's fields behind one mutex and hands them out only as a `Locked`, which owns
 * the lock while it lives. `lock()` refuses once `poisoned_` is set, and a `Locked` sets it when
 * destroyed with more exceptions in flight than when it was made. The `record` wrappers lock only
 * to append, so a poisoned state drops their events.
 */
#include "launcher/runtime_state.h"

#include <exception>

namespace skarvel::launcher {

RuntimeState::RuntimeState(MonotonicClock clock)
    : clock_(std::move(clock))
{
    fields_.started_at = clock_();
}

RuntimeState::Locked::Locked(RuntimeState& state, std::unique_lock<std::mutex> guard)
    : state_(&state)
    , guard_(std::move(guard))
    , exceptions_at_entry_(std::uncaught_exceptions())
{
}

// A moved-from `Locked` no longer owns its lock, so only the holder that still owns it can poison
// the state.
RuntimeState::Locked::~Locked()
{
    // Leaving by an exception may have left the fields half-updated; nobody may trust them again.
    if (guard_.owns_lock() && std::uncaught_exceptions() > exceptions_at_entry_)
        state_->poisoned_ = true;
}

void RuntimeState::Locked::record(Phase phase, std::optional<Outcome> outcome,
    std::optional<std::uint16_t> http_status, std::optional<std::int32_t> web_error_status)
{
    auto& fields = state_->fields_;
    fields.events.push(DiagnosticEvent{
        elapsed_milliseconds(state_->clock_() - fields.started_at),
        phase,
        outcome,
        http_status,
        web_error_status,
    });
}

std::optional<RuntimeState::Locked> RuntimeState::lock()
{
    std::unique_lock guard(mutex_);
    if (poisoned_)
        return std::nullopt;
    return Locked(*this, std::move(guard));
}

void RuntimeState::record(Phase phase, std::optional<Outcome> outcome, std::optional<std::uint16_t> http_status,
    std::optional<std::int32_t> web_error_status)
{
    if (auto state = lock())
        state->record(phase, outcome, http_status, web_error_status);
}

void RuntimeState::record_if_current(
    std::uint64_t generation, Phase phase, std::optional<Outcome> outcome, std::optional<std::uint16_t> http_status)
{
    auto state = lock();
    // The generation check and the append share one lock, so an attempt replaced in between cannot
    // record.
    if (state && (*state)->generation == generation)
        state->record(phase, outcome, http_status);
}

bool RuntimeState::is_poisoned() const
{
    std::lock_guard guard(mutex_);
    return poisoned_;
}

}
