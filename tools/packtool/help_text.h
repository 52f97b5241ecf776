#pragma once

#include <optional>
#include <string_view>

namespace skarvel::packtool {

// The overview: what the tool is for, every command in one line, the options and exit codes.
std::string_view general_help();

// What `command` does, what it prints and how it ends; nothing for an unknown command.
std::optional<std::string_view> command_help(std::string_view command);

// The one-line synopsis of `command`, for usage errors.
std::optional<std::string_view> command_synopsis(std::string_view command);

}
