/*
 * Assembles the running program from the host's inputs. It opens the pack library, configures the
 * launcher and starts its dispatcher, then builds the workspace command bridge and the local
 * scheme handler. Next it shows the offline window, handles a sign-in link given at start, and
 * queues opening the online window. `handle_deep_link` and `handle_second_start` route later links
 * and repeated starts to the same launcher.
 */
#include "app/program.h"

#include "app/window_delegate.h"
#include "backup/library_document_file.h"
#include "bridge/launcher_commands.h"
#include "bridge/local_scheme_handler.h"
#include "bridge/workspace_commands.h"
#include "launcher/launcher.h"
#include "launcher/window_settings.h"
#include "links/callback_link.h"
#include "links/local_url.h"
#include "links/second_start.h"
#include "pack/library_state.h"
#include "pack/tile_lanes.h"

namespace skarvel::app {

namespace {

// Adapts the launcher to the bridge's interface. The shared pointer keeps the launcher alive for
// as long as the bridge holds this object.
class LauncherCommandsOf final : public bridge::LauncherCommands {
public:
    explicit LauncherCommandsOf(std::shared_ptr<launcher::Launcher> launcher) : launcher_(std::move(launcher)) { }

    Result<std::string> status_json() override { return launcher_->status_json(); }
    Result<std::string> diagnostics_json() override { return launcher_->diagnostics_json(); }
    Result<std::string> snapshot_json() override { return launcher_->snapshot_json(); }
    Result<std::string> open_online() override { return launcher_->open_online(); }
    void offline_page_drawn() override { (void)launcher_->dispatch(launcher::OfflinePageDrawn {}); }

private:
    std::shared_ptr<launcher::Launcher> launcher_;
};

// The library's own message, where it is and what the user can do: a start that cannot go on
// shows this in a window, and a file or link in the way is the usual cause.
std::string library_failure(const std::string& message, const std::filesystem::path& data_directory)
{
    // The message names both the library folder and the data directory, since an obstacle can sit
    // at either one or above them.
    const std::string library = (data_directory / pack::library_directory_name).string();
    return message + " Mappen «" + library + "» kan ikke lages eller brukes. Sjekk at det ikke ligger en fil eller "
        + "lenke der «" + data_directory.string() + "» eller en mappe over den skal være, og at du kan skrive i "
        + "mappene; flytt eller gi nytt navn til det som står i veien, og start Skarvel på nytt.";
}

}

void handle_deep_link(std::string_view text, launcher::Launcher& launcher, const links::ServiceOrigin& service)
{
    // A link that `accept_callback_link` refuses, or that the launcher does not remember, queues
    // nothing.
    auto callback = links::accept_callback_link(text, service);
    if (!callback || !launcher.remember_callback(*callback))
        return;
    // A full queue is already in the event log.
    (void)launcher.dispatch(launcher::OpenOnline { .retry = false });
}

void handle_second_start(std::span<const std::string> arguments, launcher::Launcher& launcher,
    const links::ServiceOrigin& service)
{
    // Steps run in order. Every step that is not a link brings the current window forward.
    for (const auto& step : links::plan_second_start(arguments)) {
        if (auto* link = std::get_if<links::HandleDeepLink>(&step))
            handle_deep_link(link->text, launcher, service);
        else
            (void)launcher.dispatch(launcher::RevealCurrent {});
    }
}

Result<Program> run_setup(SetupInputs inputs, const std::function<void(std::shared_ptr<bridge::CommandBridge>)>& register_commands)
{
    // A data-directory failure is passed on as it is. Only a library failure gets the explanatory
    // text.
    auto data_directory = TRY(inputs.host.data_directory());
    auto opened = pack::open_library(data_directory);
    if (!opened)
        return failure(library_failure(opened.error(), data_directory));
    auto library = std::move(*opened);

    Program program;
    program.library = std::move(library);
    program.tile_lanes = std::make_shared<pack::TileLanes>();

    auto& host = inputs.host;
    auto service = inputs.service;
    auto opener = inputs.opener;
    // One budget for both windows: a page cannot double it by using the other window.
    auto open_limit = std::make_shared<links::ExternalOpenLimit>();
    auto downloads = std::make_shared<links::DownloadLimit>();
    launcher::LauncherConfig config;
    config.service = service;
    // `host` is captured by reference, so it must outlive the launcher. The shared pointers are
    // copied, so every window delegate of either face shares the same open and download limits.
    config.offline_window_settings = [&host, service, opener, open_limit, downloads]() {
        return launcher::offline_window_settings(std::string(links::workspace_page_url),
            std::make_shared<WindowDelegate>(Face::Offline, host, service, opener, open_limit, downloads));
    };
    config.online_window_delegate = [&host, service, opener, open_limit, downloads]() -> std::shared_ptr<host::WindowDelegate> {
        return std::make_shared<WindowDelegate>(Face::Online, host, service, opener, open_limit, downloads);
    };
    config.position_source_json = std::move(inputs.position_source_json);
    config.run = std::move(inputs.run);
    config.online_load_waits_for_offline_drawing = std::chrono::seconds(3);
    program.launcher = launcher::Launcher::create(host, inputs.runtime, std::move(config));
    // A dispatcher failure ends setup before any commands or scheme handler are registered.
    TRY(program.launcher->start_dispatcher());

    program.commands = std::make_shared<bridge::CommandBridge>(
        bridge::workspace_commands({
            .host = host,
            .runtime = inputs.runtime,
            .library = program.library,
            .lanes = program.tile_lanes,
            .launcher = std::make_shared<LauncherCommandsOf>(program.launcher),
            .library_document = std::make_shared<backup::LibraryDocumentFile>(data_directory),
            .receiver = inputs.receiver,
        }),
        inputs.runtime, [](std::string_view url) { return links::is_local_url(url); });
    // Commands and the scheme handler are in place before the offline window is shown below.
    register_commands(program.commands);
    host.set_scheme_handler(std::make_shared<bridge::LocalSchemeHandler>(inputs.runtime, program.library, program.tile_lanes));

    program.launcher->record(launcher::Phase::Boot);
    TRY(program.launcher->show_offline_window());

    // Only a single argument is treated as a sign-in link. Zero arguments, or more than one, are
    // not read here.
    if (inputs.arguments.size() == 1)
        handle_deep_link(inputs.arguments.front(), *program.launcher, inputs.service);

    // This request is queued even when the link above already queued an `OpenOnline`.
    TRY(program.launcher->dispatch(launcher::OpenOnline { .retry = false }));
    return program;
}

}
