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

// {"version":…,"platform":…,"status":{"mode":…,"reason":…},"events":[…],"positionSource":…},
// compact, events oldest first. `position_source_json` is a JSON object written as it stands;
// when empty, "positionSource" is left out.
std::string startup_diagnostics_json(std::string_view version, std::string_view platform, LauncherMode mode,
    std::optional<LauncherReason> reason, const std::vector<DiagnosticEvent>& events,
    std::string_view position_source_json);

}
