#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace skarvel::packtool::testing {

struct ToolRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the built skarvel-packtool with `arguments`, its standard output and error read through
// pipes (so neither is a terminal), and waits for it.
ToolRun run_tool(const std::vector<std::string>& arguments);

// Runs it with a pseudo-terminal as its standard input, output and error, as in a terminal
// window, and answers everything written there.
ToolRun run_tool_in_terminal(const std::vector<std::string>& arguments);

}
