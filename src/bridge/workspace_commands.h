#pragma once

#include "bridge/command.h"
#include "bridge/launcher_commands.h"
#include "bridge/receiver_commands.h"
#include "core/async_runtime.h"
#include "host/webview_host.h"

#include <memory>
#include <vector>

namespace skarvel::backup {
class LibraryDocumentFile;
}

namespace skarvel::pack {
class LibraryState;
class TileLanes;
}

namespace skarvel::bridge {

// The shared state the commands take; registered once at start-up, each living for the process.
struct WorkspaceServices {
    host::WebviewHost& host;
    AsyncRuntime& runtime;
    std::shared_ptr<pack::LibraryState> library;
    std::shared_ptr<pack::TileLanes> lanes;
    std::shared_ptr<LauncherCommands> launcher;
    std::shared_ptr<backup::LibraryDocumentFile> library_document;
    // Absent in a program without a receiver source: its commands are then not offered.
    std::shared_ptr<ReceiverCommands> receiver = nullptr;
};

// The commands of the offline workspace, in table order, each with its permission, its argument
// schema and the thread it runs on.
std::vector<Command> workspace_commands(WorkspaceServices services);

}
