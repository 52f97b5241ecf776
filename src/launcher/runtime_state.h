#pragma once

#include "core/url.h"
#include "launcher/diagnostic_event.h"
#include "launcher/fixed_ring.h"
#include "launcher/launcher_status.h"
#include "links/recent_callbacks.h"
#include "page_bridge/runtime_envelope.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace skarvel::launcher {

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

inline constexpr std::size_t event_log_capacity = 64;

// The launcher's shared fields. Only reachable through `RuntimeState::lock()`.
struct RuntimeFields {
    // Start-up event log, newest 64 events, oldest first.
    FixedRing<DiagnosticEvent, event_log_capacity> events;
    // Zero point of every event's elapsed time.
    std::chrono::steady_clock::time_point started_at;
    // Hashes of the most recently accepted sign-in callback URLs (`links::callback_hash`).
    links::RecentCallbacks recent_callbacks;
    // The sign-in callback page waiting to be opened in the online window.
    std::optional<Url> pending_callback;
    // The callback URL the online window was told to load and whose load has not completed.
    std::optional<Url> armed_callback;
    // The last snapshot the online page reported.
    std::optional<page_bridge::Snapshot> snapshot;
    // Identifies the newest restore check.
    std::uint64_t recheck_token = 0;
    bool recheck_pending = false;
    // Number of the current attempt to bring the online window up.
    std::uint64_t generation = 0;
    LauncherMode mode = LauncherMode::Starting;
    std::optional<LauncherReason> reason = LauncherReason::Startup;
    PageConnected page_connected = PageConnected::Unknown;
};

// `RuntimeFields` behind one mutex. A holder that leaves its lock by an exception poisons the
// state: from then on `lock()` answers none for the rest of the run, so commands answer their
// error texts, request handlers stop and events are dropped.
//
// Threads: any. The lock is held only to read or update fields, never across a window operation,
// a navigation, a dispatch or a wait.
class RuntimeState {
public:
    // `clock` stamps events; the state's zero point is its reading at construction.
    explicit RuntimeState(MonotonicClock clock);

    RuntimeState(const RuntimeState&) = delete;
    RuntimeState& operator=(const RuntimeState&) = delete;

    // Exclusive access to the fields while it lives.
    class Locked {
    public:
        Locked(Locked&& other) noexcept = default;
        Locked& operator=(Locked&&) = delete;
        ~Locked();

        RuntimeFields* operator->() { return &state_->fields_; }
        RuntimeFields& operator*() { return state_->fields_; }

        // Appends one event stamped now; never allocates.
        void record(Phase phase, std::optional<Outcome> outcome = std::nullopt,
            std::optional<std::uint16_t> http_status = std::nullopt,
            std::optional<std::int32_t> web_error_status = std::nullopt);

    private:
        friend class RuntimeState;
        Locked(RuntimeState& state, std::unique_lock<std::mutex> guard);

        RuntimeState* state_;
        std::unique_lock<std::mutex> guard_;
        int exceptions_at_entry_;
    };

    // None when the state is poisoned.
    std::optional<Locked> lock();

    // Appends one event under the lock; dropped silently when the state is poisoned.
    void record(Phase phase, std::optional<Outcome> outcome = std::nullopt,
        std::optional<std::uint16_t> http_status = std::nullopt,
        std::optional<std::int32_t> web_error_status = std::nullopt);

    // Like `record`, but only while `generation` is still the current attempt; the check and the
    // append happen under one lock.
    void record_if_current(std::uint64_t generation, Phase phase, std::optional<Outcome> outcome = std::nullopt,
        std::optional<std::uint16_t> http_status = std::nullopt);

    bool is_poisoned() const;

private:
    MonotonicClock clock_;
    mutable std::mutex mutex_;
    bool poisoned_ = false;
    RuntimeFields fields_;
};

}
