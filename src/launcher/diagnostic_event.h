#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel::launcher {

// What happened. Codes are the order of declaration.
enum class Phase : std::uint8_t {
    Boot,
    OnlineRequested,
    RetryRequested,
    ProbeStarted,
    ProbeFinished,
    OnlineCreating,
    HandlersInstalled,
    HandlerInstallFailed,
    WindowCreateFailed,
    NavigationQueued,
    NavigationStarted,
    NavigationFinished,
    OnlineShown,
    OfflineShown,
    WatchdogElapsed,
    DispatchFull,
    DispatchClosed,
    CallbackReceived,
    NetworkLost,
    NetworkRestored,
    SnapshotReceived,
};

// How it ended. The first nine are the connectivity probe's verdicts.
enum class Outcome : std::uint8_t {
    Reachable,
    Timeout,
    TlsOrConnect,
    HttpError,
    InvalidBody,
    Redirect,
    BodyTooLarge,
    ReadError,
    ClientError,
    Success,
    Failed,
    Cancelled,
    Stale,
    Busy,
    Manual,
};

std::string_view to_string(Phase phase);
std::string_view to_string(Outcome outcome);

// One entry of the start-up event log. Holds only codes, numbers and times, never a URL or page
// content.
struct DiagnosticEvent {
    std::uint64_t elapsed_ms = 0;
    Phase phase = Phase::Boot;
    std::optional<Outcome> outcome;
    std::optional<std::uint16_t> http_status;
    std::optional<std::int32_t> web_error_status;
    friend bool operator==(const DiagnosticEvent&, const DiagnosticEvent&) = default;
};

// Whole milliseconds in `elapsed` (seconds × 1000 plus the truncated sub-second part), saturating
// at the largest 64-bit value; a negative duration counts as zero.
std::uint64_t elapsed_milliseconds(std::chrono::steady_clock::duration elapsed);

// Appends {"elapsedMs":…,"at":"…","phase":"…"} with "at" (the event's time in UTC, ISO 8601),
// "outcome", "httpStatus" and "webErrorStatus" only when present, in that order.
void append_event_json(std::string& out, const DiagnosticEvent& event,
    std::optional<std::chrono::system_clock::time_point> at = std::nullopt);

}
