#pragma once

#include "bridge/command_arguments.h"
#include "host/webview_host.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel::bridge {

enum class RunsOn {
    // Executed inside the host's call dispatch; must only copy state and answer.
    MainThread,
    // Started as a task on the async runtime; answers when the task finishes.
    AsyncRuntime,
};

using CommandReplyPtr = std::shared_ptr<host::CommandReply>;
using CommandRun = std::function<void(const Arguments&, CommandReplyPtr)>;

// One command of the workspace page, as data: the permission table and the argument schema are
// read from these records, never written out in code paths.
struct Command {
    std::string_view name;
    std::string_view permission;
    std::vector<ArgumentRule> arguments;
    RunsOn runs_on;
    CommandRun run;
};

}
