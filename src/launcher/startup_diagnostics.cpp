#include "launcher/startup_diagnostics.h"

#include <nlohmann/json.hpp>

namespace skarvel::launcher {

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

std::string startup_diagnostics_json(std::string_view version, std::string_view platform, LauncherMode mode,
    std::optional<LauncherReason> reason, const std::vector<DiagnosticEvent>& events,
    std::string_view position_source_json)
{
    std::string out = "{\"version\":";
    out += nlohmann::json(version).dump();
    out += ",\"platform\":";
    out += nlohmann::json(platform).dump();
    out += ",\"status\":";
    out += launcher_status_json(mode, reason);
    out += ",\"events\":[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0)
            out += ',';
        append_event_json(out, events[i]);
    }
    out += ']';
    if (!position_source_json.empty()) {
        out += ",\"positionSource\":";
        out += position_source_json;
    }
    out += '}';
    return out;
}

}
