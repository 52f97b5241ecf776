/*
 * Decodes a page's command call, refuses it unless it passes each check in turn, then runs the
 * matching command. Commands marked `MainThread` run inline; the others run as a task on the async
 * runtime. Each refusal answers with its own text and returns before any command code runs.
 */
#include "bridge/command_bridge.h"

#include "bridge/command_message.h"
#include "core/entry_guard.h"

#include <string>

namespace skarvel::bridge {

namespace {

// Runs a command so that nothing it throws leaves the bridge: the caller is answered with the
// failure text (an answer already given stands) and the program goes on.
void run_command(const CommandRun& run, const Arguments& arguments, const CommandReplyPtr& reply)
{
    // `finished` becomes true only when `run` returns normally; the lambda's `return true` is
    // never reached if it throws.
    bool finished = run_guarded_or(false, [&] {
        run(arguments, reply);
        return true;
    });
    if (!finished)
        reply->fail(std::string(command_failed_message));
}

}

CommandBridge::CommandBridge(std::vector<Command> commands, AsyncRuntime& runtime, LocalUrlTest is_local_url)
    : commands_(std::move(commands))
    , runtime_(runtime)
    , is_local_url_(std::move(is_local_url))
{
}

const Command* CommandBridge::find(std::string_view name) const
{
    // This is a linear scan in table order, so if two commands share a name the first one wins.
    for (const auto& command : commands_) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

std::vector<std::string_view> CommandBridge::granted_permissions() const
{
    std::vector<std::string_view> permissions;
    // There is one entry per command, with repeats kept, in the same order as `commands_`.
    for (const auto& command : commands_)
        permissions.push_back(command.permission);
    return permissions;
}

void CommandBridge::handle(host::CommandCall call, std::shared_ptr<host::CommandReply> reply)
{
    if (!call.message) {
        reply->fail("invalid command message");
        return;
    }
    auto message = decode_command_message(*call.message);
    if (!message) {
        reply->fail(message.error());
        return;
    }
    // The caller check comes before the lookup, so a disallowed caller gets "not allowed" whether
    // or not the command exists.
    if (call.window_label != permitted_window_label || !is_local_url_(call.page_url)) {
        reply->fail("command " + message->command + " not allowed here");
        return;
    }
    const Command* command = find(message->command);
    if (!command) {
        reply->fail("command " + message->command + " not found");
        return;
    }
    auto arguments = decode_arguments(command->arguments, message->arguments_json);
    if (!arguments) {
        reply->fail("invalid args for command " + message->command + ": " + arguments.error());
        return;
    }
    if (command->runs_on == RunsOn::MainThread) {
        run_command(command->run, *arguments, reply);
        return;
    }
    // The command, its arguments and the reply are captured by value, because the task runs after
    // `handle` has returned.
    runtime_.spawn([run = command->run, arguments = std::move(*arguments), reply = std::move(reply)] {
        run_command(run, arguments, reply);
    });
}

}
