/*
 * Forwards sends to the queue and events to the shared state, and tolerates either being null: a
 * missing queue counts as closed, a missing state drops the event.
 */
#include "launcher/launcher_handle.h"

namespace skarvel::launcher {

LauncherHandle::LauncherHandle(std::shared_ptr<RuntimeState> state, std::shared_ptr<LauncherQueue> queue)
    : state_(std::move(state))
    , queue_(std::move(queue))
{
}

Result<void> LauncherHandle::dispatch(LauncherRequest request) const
{
    auto sent = queue_ ? queue_->try_send(std::move(request)) : LauncherQueue::SendResult::Closed;
    switch (sent) {
    case LauncherQueue::SendResult::Sent:
        return {};
    case LauncherQueue::SendResult::Full:
        // The refusal is logged before the fixed message is returned, so the diagnostics show
        // dispatches that never reached the handlers.
        record(Phase::DispatchFull, Outcome::Failed);
        break;
    case LauncherQueue::SendResult::Closed:
        record(Phase::DispatchClosed, Outcome::Failed);
        break;
    }
    return failure(std::string(dispatch_failed_message));
}

void LauncherHandle::record(Phase phase, std::optional<Outcome> outcome, std::optional<std::uint16_t> http_status,
    std::optional<std::int32_t> web_error_status) const
{
    if (state_)
        state_->record(phase, outcome, http_status, web_error_status);
}

}
