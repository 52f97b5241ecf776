#pragma once

#include <optional>
#include <variant>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel::packtool {

// Exit codes of skarvel-packtool.
inline constexpr int exit_ok = 0;
inline constexpr int exit_refused = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_interrupted = 130;

// One command line, split into the command, its options and its other arguments. Options may
// stand anywhere after the command; "--" ends them.
struct CommandLine {
    std::string command;
    std::vector<std::string> arguments;
    bool json = false;
    bool explain = false;
    bool all = false;
    bool force = false;
    bool help = false;
};

struct UsageError {
    std::string command;
    std::string message;
};

// Splits `words` (without the program name). "-h", "--help" and "--version" may also stand
// first, in place of a command. An unknown option, a missing command, or an option that the
// command does not take is a usage error.
std::variant<CommandLine, UsageError> parse_command_line(const std::vector<std::string_view>& words);

}
