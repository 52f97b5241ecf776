#pragma once

#include "core/result.h"
#include "host/webview_host.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace skarvel::bridge {

// The largest command message: room for `save_gpx` with a GPX document at its own 4 MiB limit even
// when JSON escaping doubles it, and its file name. The host refuses longer ones unconverted.
inline constexpr std::size_t max_command_message_bytes = host::max_command_message_bytes;
// {"command": …, "args": {…}} with flat values nests two deep; a little room, and no more.
inline constexpr std::size_t max_command_message_depth = 8;

// A page's call as the command channel carries it.
struct CommandMessage {
    std::string command;
    // The argument object as compact JSON text; "{}" when the message has none.
    std::string arguments_json;
};

// Decodes the text the command channel's page function posts, {"command": "…", "args": …}.
// The size and the nesting depth are checked before the text is parsed; then it must be one JSON
// object with a string "command". Errors are the host's own refusal text. Pure; any thread.
Result<CommandMessage> decode_command_message(std::string_view text);

}
