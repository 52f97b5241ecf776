#pragma once

#include "launcher/diagnostic_event.h"
#include "launcher/launcher_status.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel::launcher {

// The operating system's name as the offline workspace knows it: "windows", "macos" or "linux".
std::string_view platform_name();

// What a support person needs to know about the program and the system it runs on. Versions and
// names only: nothing about the user. Empty members are left out of the diagnostics.
struct RunDescription {
    // The operating system's name and version ("Debian GNU/Linux", "12 (bookworm)").
    std::string os_name;
    std::string os_version;
    // The toolkit and web engine the program runs with ("4.8.3", "2.50.6").
    std::string gtk;
    std::string webkitgtk;
};

// Everything in the diagnostics besides the launcher status and the events.
struct DiagnosticsFacts {
    std::string_view version;
    // How the program was built (the CMake build type, and whether it is a test build).
    std::string_view build;
    std::string_view platform;
    RunDescription run;
    // When the log's elapsed times count from; each event then carries its time in UTC as "at".
    std::optional<std::chrono::system_clock::time_point> started_at_utc;
    // A JSON object written as it stands; when empty, "positionSource" is left out.
    std::string_view position_source_json;
};

// {"version":…,"build":…,"platform":…,"os":{"name":…,"version":…},"gtk":…,"webkitgtk":…,
// "status":{"mode":…,"reason":…},"events":[…],"positionSource":…}, compact, events oldest first,
// each {"elapsedMs":…,"at":…,"phase":…,…}. Members whose facts are empty are left out.
std::string startup_diagnostics_json(const DiagnosticsFacts& facts, LauncherMode mode,
    std::optional<LauncherReason> reason, const std::vector<DiagnosticEvent>& events);

}
