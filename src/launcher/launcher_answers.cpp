/*
 * Each of the three reads locks the shared state, copies only the fields it needs, releases the
 * lock and then builds its JSON from the copies, so formatting and the configured callbacks never
 * run while the lock is held. When the lock cannot be taken, each read answers with its own fixed
 * message instead of partial data.
 */
#include "launcher/launcher.h"

#include "core/build_config.h"
#include "launcher/launcher_status.h"
#include "launcher/startup_diagnostics.h"
#include "page_bridge/offline_snapshot_json.h"

// The launcher's answers to the workspace's reads: copies of its state as JSON, apart from the
// state machine (launcher.cpp).

namespace skarvel::launcher {

Result<std::string> Launcher::status_json() const
{
    auto state = state_->lock();
    if (!state)
        return failure(std::string(status_unreadable_message));
    auto mode = (*state)->mode;
    auto reason = (*state)->reason;
    // The sign-in flag is raised only in the offline face; a pending callback while starting,
    // loading or online yields no flag.
    const auto sign_in = mode == LauncherMode::Offline && (*state)->pending_callback ? SignInLink::WaitingForNetwork
                                                                                     : SignInLink::None;
    // Releasing here keeps request handlers and recorders from waiting on the string building
    // below.
    state.reset();
    return launcher_status_json(mode, reason, sign_in);
}

Result<std::string> Launcher::diagnostics_json() const
{
    auto state = state_->lock();
    if (!state)
        return failure(std::string(diagnostics_unreadable_message));
    auto events = (*state)->events.to_vector();
    auto mode = (*state)->mode;
    auto reason = (*state)->reason;
    state.reset();
    // The position source callback runs after the lock is dropped; an unset callback gives an
    // empty string.
    const std::string position_source = config_.position_source_json ? config_.position_source_json() : std::string();
    const DiagnosticsFacts facts {
        .version = build_config::version,
        .build = build_config::build,
        .platform = platform_name(),
        .run = config_.run,
        .started_at_utc = started_at_utc_,
        .position_source_json = position_source,
    };
    return startup_diagnostics_json(facts, mode, reason, events);
}

Result<std::string> Launcher::snapshot_json() const
{
    auto state = state_->lock();
    if (!state)
        return failure(std::string(snapshot_unreadable_message));
    auto snapshot = (*state)->snapshot;
    state.reset();
    return page_bridge::offline_snapshot_json(snapshot);
}

}
