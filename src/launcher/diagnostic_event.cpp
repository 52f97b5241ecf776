/*
 * Turns launcher phases and outcomes into fixed machine names, converts a steady-clock duration
 * into whole milliseconds without overflow, and writes one diagnostic event as a compact JSON
 * object. Both name tables are indexed by the enums' numeric codes, so the names written depend on
 * the declaration order in the header.
 */
#include "launcher/diagnostic_event.h"

#include "core/machine_text.h"

#include <array>
#include <limits>

namespace skarvel::launcher {

namespace {

// Entry i is the name of the Phase whose code is i, so a new phase needs its name inserted at the
// same position.
constexpr std::array<std::string_view, 21> phase_names = {
    "boot",
    "online_requested",
    "retry_requested",
    "probe_started",
    "probe_finished",
    "online_creating",
    "handlers_installed",
    "handler_install_failed",
    "window_create_failed",
    "navigation_queued",
    "navigation_started",
    "navigation_finished",
    "online_shown",
    "offline_shown",
    "watchdog_elapsed",
    "dispatch_full",
    "dispatch_closed",
    "callback_received",
    "network_lost",
    "network_restored",
    "snapshot_received",
};

constexpr std::array<std::string_view, 15> outcome_names = {
    "reachable",
    "timeout",
    "tls_or_connect",
    "http_error",
    "invalid_body",
    "redirect",
    "body_too_large",
    "read_error",
    "client_error",
    "success",
    "failed",
    "cancelled",
    "stale",
    "busy",
    "manual",
};

// The build fails if a table and its enum differ in length, so a new last enumerator cannot be
// left without a name.
static_assert(phase_names.size() == static_cast<std::size_t>(Phase::SnapshotReceived) + 1);
static_assert(outcome_names.size() == static_cast<std::size_t>(Outcome::Manual) + 1);

}

std::string_view to_string(Phase phase)
{
    // at() throws std::out_of_range for a code past the table instead of reading beyond it.
    return phase_names.at(static_cast<std::size_t>(phase));
}

std::string_view to_string(Outcome outcome)
{
    return outcome_names.at(static_cast<std::size_t>(outcome));
}

std::uint64_t elapsed_milliseconds(std::chrono::steady_clock::duration elapsed)
{
    using namespace std::chrono;
    if (elapsed.count() < 0)
        return 0;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    // Whole seconds are taken first so that multiplying by 1000 can be range-checked. The
    // remainder is under a second, so sub_second_ms is 0 to 999. For example, 2.5 s gives 2 and
    // 500, which returns 2500.
    auto whole_seconds = static_cast<std::uint64_t>(duration_cast<seconds>(elapsed).count());
    auto sub_second_ms = static_cast<std::uint64_t>(
        duration_cast<nanoseconds>(elapsed - duration_cast<seconds>(elapsed)).count() / 1'000'000);
    // Past max / 1000, whole_seconds * 1000 would wrap, so the result saturates instead.
    if (whole_seconds > max / 1000)
        return max;
    std::uint64_t milliseconds = whole_seconds * 1000;
    if (milliseconds > max - sub_second_ms)
        return max;
    return milliseconds + sub_second_ms;
}

void append_event_json(std::string& out, const DiagnosticEvent& event,
    std::optional<std::chrono::system_clock::time_point> at)
{
    out += "{\"elapsedMs\":";
    append_machine_number(out, event.elapsed_ms);
    if (at) {
        out += ",\"at\":\"";
        out += utc_timestamp(*at);
        out += '"';
    }
    out += ",\"phase\":\"";
    // Phase and outcome names go in unescaped because the tables hold only lower-case letters and
    // underscores.
    out += to_string(event.phase);
    out += '"';
    if (event.outcome) {
        out += ",\"outcome\":\"";
        out += to_string(*event.outcome);
        out += '"';
    }
    if (event.http_status) {
        out += ",\"httpStatus\":";
        append_machine_number(out, *event.http_status);
    }
    if (event.web_error_status) {
        out += ",\"webErrorStatus\":";
        append_machine_number(out, *event.web_error_status);
    }
    out += '}';
}

}
