#pragma once

#include "command_line.h"

#include <atomic>
#include <string_view>

namespace skarvel::packtool {

// Each command checks its own arguments, prints its answer and returns the exit code.
int run_validate(const CommandLine& line);
int run_convert(const CommandLine& line, const std::atomic<bool>& stop);
int run_list(const CommandLine& line);
int run_check_gpx(const CommandLine& line);
int run_import(const CommandLine& line);
int run_read_tile(const CommandLine& line);
int run_remove(const CommandLine& line);

// Flushes standard output; when the answer could not be written, says so on standard error and
// answers exit_refused in place of exit_ok (`status` otherwise).
int with_answer_delivered(int status);

// Prints `message` and the command's synopsis on standard error; answers exit_usage.
int usage_error(std::string_view command, std::string_view message);

}
