#pragma once

#include "core/result.h"

#include <string>

namespace skarvel::bridge {

// What the workspace's commands need of the launcher: each member answers its command. The three
// reads run on the main thread and only copy state; `open_online` only enqueues.
class LauncherCommands {
public:
    virtual ~LauncherCommands() = default;

    // {"mode":…,"reason":…}, or "Kartstatus kunne ikke leses.".
    virtual Result<std::string> status_json() = 0;
    // The diagnostics object, or "Feilsøkingsinfo kunne ikke leses.".
    virtual Result<std::string> diagnostics_json() = 0;
    // The offline snapshot or null, or "Siste kartvisning kunne ikke leses.".
    virtual Result<std::string> snapshot_json() = 0;
    // Queues an attempt to bring the online window up and answers null, or "Vent litt og prøv
    // igjen.".
    virtual Result<std::string> open_online() = 0;
    // The workspace has drawn its map: an online page load held until then may start. Only
    // enqueues; a full queue drops it, and the launcher's own wait for it ends the hold instead.
    virtual void offline_page_drawn() = 0;
};

}
