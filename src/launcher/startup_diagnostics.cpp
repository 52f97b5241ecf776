/*
 * Builds the diagnostics JSON by appending text in a fixed member order, escaping each string
 * through nlohmann::json and leaving out members whose text is empty. An event gets a time of day
 * only when a UTC start time is known and its elapsed time is within the bound.
 */
#include "launcher/startup_diagnostics.h"

#include "core/machine_text.h"

#include <nlohmann/json.hpp>

namespace skarvel::launcher {

namespace {

// A run this long has no time of day worth writing; the bound keeps the sum from overflowing
// when elapsed times saturate.
constexpr std::uint64_t longest_dated_run_ms = 100ULL * 365 * 24 * 60 * 60 * 1000;

// Writes `,"name":"text"`, so it must follow a member already written; empty text writes nothing.
void append_member(std::string& out, std::string_view name, std::string_view text)
{
    if (text.empty())
        return;
    out += ",\"";
    out += name;
    out += "\":";
    out += nlohmann::json(text).dump();
}

}

std::string_view platform_name()
{
#if defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "macos";
#else
    return "linux";
#endif
}

std::string startup_diagnostics_json(const DiagnosticsFacts& facts, LauncherMode mode,
    std::optional<LauncherReason> reason, const std::vector<DiagnosticEvent>& events)
{
    // The version opens the object and is written even when empty, which lets every later member
    // start with a comma.
    std::string out = "{\"version\":";
    out += nlohmann::json(facts.version).dump();
    append_member(out, "build", facts.build);
    append_member(out, "platform", facts.platform);
    const RunDescription& run = facts.run;
    // Without an OS name the whole "os" object is left out, its version included.
    if (!run.os_name.empty()) {
        out += ",\"os\":{\"name\":";
        out += nlohmann::json(run.os_name).dump();
        append_member(out, "version", run.os_version);
        out += '}';
    }
    append_member(out, "gtk", run.gtk);
    append_member(out, "webkitgtk", run.webkitgtk);
    out += ",\"status\":";
    out += launcher_status_json(mode, reason);
    out += ",\"events\":[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0)
            out += ',';
        // The bound is 100 × 365 days = 3,153,600,000,000 ms, well inside `std::int64_t`; an event
        // past it is passed no time.
        const bool dated = facts.started_at_utc && events[i].elapsed_ms <= longest_dated_run_ms;
        const auto at = dated ? std::optional(*facts.started_at_utc
                                    + std::chrono::milliseconds(static_cast<std::int64_t>(events[i].elapsed_ms)))
                              : std::nullopt;
        append_event_json(out, events[i], at);
    }
    out += ']';
    if (!facts.position_source_json.empty()) {
        out += ",\"positionSource\":";
        out += facts.position_source_json;
    }
    out += '}';
    return out;
}

}
