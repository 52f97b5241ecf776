#include "bridge/command_bridge.h"

#include <string>

namespace skarvel::bridge {

namespace {

// JSON integers only: 3.0 or "3" is not an integer argument.
bool integer_in_range(const nlohmann::json& value, std::int64_t minimum, std::int64_t maximum)
{
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(maximum) && (minimum <= 0 || number >= static_cast<std::uint64_t>(minimum));
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        return number >= minimum && number <= maximum;
    }
    return false;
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
    for (const auto& command : commands_) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

std::vector<std::string_view> CommandBridge::granted_permissions() const
{
    std::vector<std::string_view> permissions;
    for (const auto& command : commands_)
        permissions.push_back(command.permission);
    return permissions;
}

void CommandBridge::handle(host::CommandCall call, std::shared_ptr<host::CommandReply> reply)
{
    if (call.window_label != permitted_window_label || !is_local_url_(call.page_url)) {
        reply->fail("command " + call.command + " not allowed here");
        return;
    }
    const Command* command = find(call.command);
    if (!command) {
        reply->fail("command " + call.command + " not found");
        return;
    }
    auto arguments = decode_arguments(command->arguments, call.arguments_json);
    if (!arguments) {
        reply->fail("invalid args for command " + call.command + ": " + arguments.error());
        return;
    }
    if (command->runs_on == RunsOn::MainThread) {
        command->run(*arguments, std::move(reply));
        return;
    }
    runtime_.spawn([run = command->run, arguments = std::move(*arguments), reply = std::move(reply)]() mutable {
        run(arguments, std::move(reply));
    });
}

Result<Arguments> decode_arguments(const std::vector<ArgumentSpec>& specs, std::string_view arguments_json)
{
    auto given = nlohmann::json::parse(arguments_json, nullptr, false);
    if (given.is_discarded() || !given.is_object())
        return failure("arguments must be an object");

    Arguments decoded = Arguments::object();
    for (const auto& spec : specs) {
        auto found = given.find(spec.name);
        if (found == given.end() || found->is_null())
            return failure("missing required key " + std::string(spec.name));
        switch (spec.kind) {
        case ArgumentKind::String:
            if (!found->is_string())
                return failure(std::string(spec.name) + " must be a string");
            break;
        case ArgumentKind::Integer:
            if (!integer_in_range(*found, spec.minimum, spec.maximum))
                return failure(std::string(spec.name) + " must be an integer from " + std::to_string(spec.minimum) + " to " + std::to_string(spec.maximum));
            break;
        }
        decoded[std::string(spec.name)] = *found;
    }
    return decoded;
}

}
