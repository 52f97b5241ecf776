#pragma once

#include "launcher/diagnostic_event.h"
#include "launcher/launcher_status.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel::launcher {

// The operating system's name as the offline workspace knows it: "windows", "macos" or "linux".
std::string_view platform_name();

// {"version":…,"platform":…,"status":{"mode":…,"reason":…},"events":[…]}, compact, events
// oldest first.
std::string startup_diagnostics_json(std::string_view version, std::string_view platform, LauncherMode mode,
    std::optional<LauncherReason> reason, const std::vector<DiagnosticEvent>& events);

}
