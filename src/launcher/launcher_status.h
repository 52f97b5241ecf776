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

// Whether a sign-in link waits for the network: it arrived, or is still held, while the launcher
// is offline, and is followed once the service opens.
enum class SignInLink : std::uint8_t { None, WaitingForNetwork };

// {"mode":"…","reason":"…"|null}, compact; with "signInWaiting":true after them when a link waits.
std::string launcher_status_json(LauncherMode mode, std::optional<LauncherReason> reason,
    SignInLink sign_in = SignInLink::None);

}
