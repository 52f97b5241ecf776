/*
 * Turns the channel's raw text into a command name and argument text, refusing it before parsing
 * when it is too long or too deep.
 */
#include "bridge/command_message.h"

#include "core/json_nesting.h"

#include <nlohmann/json.hpp>

namespace skarvel::bridge {

Result<CommandMessage> decode_command_message(std::string_view text)
{
    // Both bounds are checked before parsing, so the parser never sees oversized or deeply nested
    // text.
    if (text.size() > max_command_message_bytes)
        return failure("command message too large");
    if (json_nesting_exceeds(text, max_command_message_depth))
        return failure("command message nested too deeply");
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return failure("invalid command message");
    auto command = parsed.find("command");
    if (command == parsed.end() || !command->is_string())
        return failure("invalid command message");
    auto arguments = parsed.find("args");
    // Any present `args` is dumped as it is; `"args": null` becomes "null", which
    // `decode_arguments` then refuses as not an object.
    return CommandMessage {
        .command = command->get<std::string>(),
        .arguments_json = arguments == parsed.end() ? "{}" : arguments->dump(),
    };
}

}
