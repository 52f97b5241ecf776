/*
 * Turns the mode and reason enums into their fixed wire strings and builds the status object by
 * plain concatenation. No escaping is done, as every inserted text is one of the literals below.
 */
#include "launcher/launcher_status.h"

namespace skarvel::launcher {

std::string_view to_string(LauncherMode mode)
{
    switch (mode) {
    case LauncherMode::Starting:
        return "starting";
    case LauncherMode::Loading:
        return "loading";
    case LauncherMode::Online:
        return "online";
    case LauncherMode::Offline:
        return "offline";
    }
    // Reached only by a value outside the listed enumerators; it reads as the start-up mode.
    return "starting";
}

std::string_view to_string(LauncherReason reason)
{
    switch (reason) {
    case LauncherReason::Startup:
        return "startup";
    case LauncherReason::Manual:
        return "manual";
    case LauncherReason::Unreachable:
        return "unreachable";
    case LauncherReason::LoadFailed:
        return "load_failed";
    case LauncherReason::ConnectionLost:
        return "connection_lost";
    }
    return "startup";
}

std::string launcher_status_json(LauncherMode mode, std::optional<LauncherReason> reason, SignInLink sign_in)
{
    std::string out = "{\"mode\":\"";
    out += to_string(mode);
    out += "\",\"reason\":";
    // Example: Offline, LoadFailed and WaitingForNetwork give
    // {"mode":"offline","reason":"load_failed","signInWaiting":true}; with no reason the member is
    // "reason":null.
    if (reason) {
        out += '"';
        out += to_string(*reason);
        out += '"';
    } else {
        out += "null";
    }
    if (sign_in == SignInLink::WaitingForNetwork)
        out += ",\"signInWaiting\":true";
    out += '}';
    return out;
}

}
