#pragma once

#include "bridge/command_bridge.h"
#include "bridge/receiver_commands.h"
#include "core/async_runtime.h"
#include "core/result.h"
#include "host/webview_host.h"
#include "launcher/startup_diagnostics.h"
#include "links/external_open.h"
#include "links/service_origin.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace skarvel::launcher {
class Launcher;
}
namespace skarvel::pack {
class LibraryState;
class TileLanes;
}

namespace skarvel::app {

// The state registered at start-up, one process-wide instance of each kind, in registration
// order. Lives until the process ends.
struct Program {
    std::shared_ptr<pack::LibraryState> library;
    std::shared_ptr<pack::TileLanes> tile_lanes;
    std::shared_ptr<launcher::Launcher> launcher;
    std::shared_ptr<bridge::CommandBridge> commands;
};

struct SetupInputs {
    host::WebviewHost& host;
    AsyncRuntime& runtime;
    links::ServiceOrigin service;
    std::shared_ptr<host::ExternalOpener> opener;
    // The process's arguments without the program path.
    std::vector<std::string> arguments;
    // The position source in use for the diagnostics (see `LauncherConfig`); may be left empty.
    std::function<std::string()> position_source_json;
    // The operating system and toolkit versions the diagnostics name; may be left empty.
    launcher::RunDescription run;
    // The boat's receiver for the workspace's commands; may be left empty.
    std::shared_ptr<bridge::ReceiverCommands> receiver;
};

// The setup step, once, on the main thread, before any window exists: opens the chart-pack
// library, registers the tile lanes and the launcher with its state and dispatcher, records
// "boot", shows the offline window, hands a single argument to the deep-link handling and queues
// the first attempt to bring the online window up. `register_commands` receives the command
// bridge as soon as the commands' state exists, before the offline window is shown; the local
// scheme's handler is registered with the host then too. The error is the text to print after
// "Skarvel desktop could not start".
Result<Program> run_setup(SetupInputs inputs, const std::function<void(std::shared_ptr<bridge::CommandBridge>)>& register_commands);

// A sign-in callback link from the command line or a second start: accepted links become the
// launcher's pending callback and wake it; anything else is dropped silently.
void handle_deep_link(std::string_view text, launcher::Launcher& launcher, const links::ServiceOrigin& service);

// Another start of the program handed over its argument list (program path first): a single
// argument goes to the deep-link handling, then the current face is revealed in every case.
void handle_second_start(std::span<const std::string> arguments, launcher::Launcher& launcher,
    const links::ServiceOrigin& service);

}
