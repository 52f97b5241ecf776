#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel::launcher {

// The face the launcher is bringing up or showing.
enum class LauncherMode : std::uint8_t { Starting, Loading, Online, Offline };

// Why the mode was entered. `Unreachable` is part of the vocabulary but no transition sets it.
enum class LauncherReason : std::uint8_t { Startup, Manual, Unreachable, LoadFailed, ConnectionLost };

// The online page's last connectivity verdict.
enum class PageConnected : std::uint8_t { False = 0, True = 1, Unknown = 2 };

std::string_view to_string(LauncherMode mode);
std::string_view to_string(LauncherReason reason);

// {"mode":"…","reason":"…"|null}, compact.
std::string launcher_status_json(LauncherMode mode, std::optional<LauncherReason> reason);

}
