#pragma once

#include "bridge/command.h"
#include "core/async_runtime.h"
#include "host/webview_host.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel::bridge {

// The one way a page reaches native code. It decodes what the page posted (command_message.h); a
// call runs only when it comes from the window
// labelled "offline", from a page of the local origin, names a command of the table exactly and
// carries arguments of the declared types and ranges; anything else is refused with the host's
// own text before command code runs.
class CommandBridge final : public host::CommandHandler {
public:
    using LocalUrlTest = std::function<bool(std::string_view url)>;

    CommandBridge(std::vector<Command> commands, AsyncRuntime& runtime, LocalUrlTest is_local_url);

    void handle(host::CommandCall call, std::shared_ptr<host::CommandReply> reply) override;

    // The permissions the table grants, in table order ("allow-read-tile", ...).
    std::vector<std::string_view> granted_permissions() const;

private:
    const Command* find(std::string_view name) const;

    std::vector<Command> commands_;
    AsyncRuntime& runtime_;
    LocalUrlTest is_local_url_;
};

inline constexpr std::string_view permitted_window_label = "offline";

// The answer of a command whose code failed unexpectedly (threw) before it answered.
inline constexpr std::string_view command_failed_message = "Handlingen kunne ikke fullføres. Prøv igjen.";

}
