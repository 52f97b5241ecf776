/*
 * Builds the table of commands the offline page may call. Each entry pairs a name with a
 * permission, an argument schema, the thread it runs on and a callable that answers its reply.
 * Slow work goes to on_blocking_worker together with a GuardedReply made from the reply and a
 * fallback message. Import and export first post to the main thread to open a host file dialog.
 * The dialog's callback then either answers at once (cancelled, or not on a local disk) or hands
 * the file work to a worker. Replies are JSON text: "null", "true", "false" or what the pack
 * helpers produce.
 */
#include "bridge/workspace_commands.h"

#include "backup/backup_file_name.h"
#include "backup/check_library_backup.h"
#include "backup/library_document_file.h"
#include "backup/save_library_backup.h"
#include "bridge/blocking_work.h"
#include "gpx/check_gpx.h"
#include "gpx/save_gpx_file.h"
#include "pack/change_library.h"
#include "pack/import_file.h"
#include "pack/library_version.h"
#include "pack/list_library.h"
#include "pack/pack_json.h"
#include "packtool/library_conversion.h"

#include <nlohmann/json.hpp>

namespace skarvel::bridge {

namespace {

// Norwegian messages shown to the user as they stand. The *_interrupted ones seed a GuardedReply;
// the *_not_local ones are sent directly when the chooser returns a file that is not on a local
// disk.
constexpr std::string_view import_interrupted = "Kartimporten ble avbrutt.";
constexpr std::string_view listing_interrupted = "Kartbiblioteket kunne ikke åpnes.";
constexpr std::string_view change_interrupted = "Kartbiblioteket kunne ikke endres.";
constexpr std::string_view import_not_local = "Filen ligger ikke på en lokal disk. Kopier den til maskinen og prøv igjen.";
constexpr std::string_view export_not_local = "GPX-filen kan bare lagres i en mappe på denne maskinen.";
constexpr std::string_view library_read_interrupted = "Biblioteket på denne PC-en kunne ikke leses.";
constexpr std::string_view library_save_interrupted = "Lagringen ble avbrutt. Endringen er kanskje ikke lagret.";
constexpr std::string_view gpsd_address_interrupted = "gpsd-adressen kunne ikke lagres.";
constexpr std::string_view backup_not_local = "Sikkerhetskopien kan bare lagres i en mappe på denne maskinen.";

// Makes an argument-less main-thread command that calls one LauncherCommands getter through a
// member-function pointer and answers with its result. The three launcher reads at registration
// differ only in name, permission and getter. Each lambda keeps its own copy of the launcher's
// shared_ptr.
Command main_thread_read(std::string_view name, std::string_view permission,
    std::shared_ptr<LauncherCommands> launcher, Result<std::string> (LauncherCommands::*read)())
{
    return Command {
        .name = name,
        .permission = permission,
        .arguments = {},
        .runs_on = RunsOn::MainThread,
        .run = [launcher, read](const Arguments&, CommandReplyPtr reply) { answer(*reply, ((*launcher).*read)()); },
    };
}

void import_pack(WorkspaceServices services, CommandReplyPtr reply)
{
    // The guarded reply is made before leaving this thread and shared by the dialog callback and
    // the worker, so every ending of the flow answers through the same object.
    auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(import_interrupted));
    auto& host = services.host;
    // The command itself runs on the async runtime, so opening the chooser is posted to the main
    // thread; services is copied into the lambda because this call returns before it runs.
    host.post_to_main([services, guarded]() {
        services.host.choose_file_to_open(
            {
                .title = "Importer rasterkart (MBTiles)",
                .filter_name = "Rasterkart · MBTiles",
                .extension = "mbtiles",
            },
            [services, guarded](host::FileChoice choice) {
                // A cancelled dialog is not an error: the page gets JSON null, against the
                // imported pack's JSON on success.
                if (choice.kind == host::FileChoice::Kind::Cancelled) {
                    guarded->succeed("null");
                    return;
                }
                if (choice.kind == host::FileChoice::Kind::NotLocal) {
                    guarded->fail(std::string(import_not_local));
                    return;
                }
                // The library pointer and chosen path are copied into the worker lambda. TRY turns
                // an import failure into the result before any JSON is built.
                on_blocking_worker(services.runtime, guarded, [library = services.library, chosen = choice.path]() -> Result<std::string> {
                    return pack::imported_pack_json(TRY(pack::import_file(*library, chosen, packtool::library_converter())));
                });
            });
    });
}

void save_gpx(WorkspaceServices services, const Arguments& arguments, CommandReplyPtr reply)
{
    auto name = arguments["name"].get<std::string>();
    // The text sits behind a shared pointer to const so the three nested lambdas can each hold it
    // without copying it at every hop.
    auto content = std::make_shared<const std::string>(arguments["content"].get<std::string>());
    // The GPX is checked and a file name proposed before any dialog opens, so bad input fails at
    // once without a chooser. The check's value becomes the name offered in the save dialog.
    auto proposed = gpx::check_gpx(name, *content);
    if (!proposed) {
        reply->fail(proposed.error());
        return;
    }
    auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(gpx::gpx_export_interrupted));
    services.host.post_to_main([services, guarded, content, proposed = *proposed]() {
        services.host.choose_file_to_save(
            {
                .title = "Eksporter tur som GPX",
                .filter_name = "GPX-spor",
                .extension = "gpx",
                .proposed_name = proposed,
            },
            [services, guarded, content](host::FileChoice choice) {
                // Cancel answers false and a saved file answers true, so the page can tell a
                // declined export from a failed one, which arrives as a failure.
                if (choice.kind == host::FileChoice::Kind::Cancelled) {
                    guarded->succeed("false");
                    return;
                }
                if (choice.kind == host::FileChoice::Kind::NotLocal) {
                    guarded->fail(std::string(export_not_local));
                    return;
                }
                on_blocking_worker(services.runtime, guarded, [content, target = choice.path]() -> Result<std::string> {
                    TRY(gpx::save_gpx_file(target, *content));
                    return std::string("true");
                });
            });
    });
}

void save_backup(WorkspaceServices services, const Arguments& arguments, CommandReplyPtr reply)
{
    auto content = std::make_shared<const std::string>(arguments["content"].get<std::string>());
    // Same shape as save_gpx: the backup content is validated first, and its fault text goes
    // straight to the page without any dialog.
    if (const auto fault = backup::library_backup_fault(*content)) {
        reply->fail(std::string(*fault));
        return;
    }
    auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(backup::backup_interrupted));
    services.host.post_to_main([services, guarded, content]() {
        // The proposed file name is derived from today's local date by the backup module.
        services.host.choose_file_to_save(
            {
                .title = "Ta sikkerhetskopi av biblioteket",
                .filter_name = "Sikkerhetskopi · JSON",
                .extension = "json",
                .proposed_name = backup::proposed_backup_file_name(backup::local_today()),
            },
            [services, guarded, content](host::FileChoice choice) {
                if (choice.kind == host::FileChoice::Kind::Cancelled) {
                    guarded->succeed("false");
                    return;
                }
                if (choice.kind == host::FileChoice::Kind::NotLocal) {
                    guarded->fail(std::string(backup_not_local));
                    return;
                }
                on_blocking_worker(services.runtime, guarded, [content, target = choice.path]() -> Result<std::string> {
                    TRY(backup::save_library_backup(target, *content));
                    return std::string("true");
                });
            });
    });
}

// The stored library document as a JSON string, or null before anything was stored. The text
// goes to the page as it lies on disk; the page cleans it.
Result<std::string> stored_library_json(const backup::LibraryDocumentFile& file)
{
    // TRY passes a read error out as the result. An empty optional means nothing was stored yet
    // and is answered as JSON null.
    const auto text = TRY(file.read());
    if (!text)
        return std::string("null");
    // The text is wrapped as a JSON string rather than parsed, so the page gets one quoted string.
    // Indent -1 gives compact output, ensure_ascii false keeps non-ASCII as is, and the replace
    // handler turns invalid UTF-8 into U+FFFD instead of throwing.
    return nlohmann::json(*text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void save_library(WorkspaceServices services, const Arguments& arguments, CommandReplyPtr reply)
{
    auto content = std::make_shared<const std::string>(arguments["content"].get<std::string>());
    // Unlike the backup, the library document is saved without a dialog, to the fixed file behind
    // services.library_document, once its content passes validation.
    if (const auto fault = backup::library_document_fault(*content)) {
        reply->fail(std::string(*fault));
        return;
    }
    auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(library_save_interrupted));
    on_blocking_worker(services.runtime, guarded, [file = services.library_document, content]() -> Result<std::string> {
        TRY(file->write(*content));
        return std::string("true");
    });
}

}

// Commands are pushed in table order; the receiver's commands are appended only at the end and
// only when a receiver is present.
std::vector<Command> workspace_commands(WorkspaceServices services)
{
    auto launcher = services.launcher;
    std::vector<Command> commands;
    commands.push_back(main_thread_read("launcher_status", "allow-launcher-status", launcher, &LauncherCommands::status_json));
    commands.push_back(main_thread_read("startup_diagnostics", "allow-startup-diagnostics", launcher, &LauncherCommands::diagnostics_json));
    commands.push_back(main_thread_read("get_offline_snapshot", "allow-get-offline-snapshot", launcher, &LauncherCommands::snapshot_json));
    // open_online answers with whatever launcher->open_online returns, success or failure.
    commands.push_back({
        .name = "open_online",
        .permission = "allow-open-online",
        .arguments = {},
        .runs_on = RunsOn::AsyncRuntime,
        .run = [launcher](const Arguments&, CommandReplyPtr reply) { answer(*reply, launcher->open_online()); },
    });
    // The launcher is told the page is drawn, and the command answers null because it has no
    // result of its own.
    commands.push_back({
        .name = "offline_page_drawn",
        .permission = "allow-offline-page-drawn",
        .arguments = {},
        .runs_on = RunsOn::AsyncRuntime,
        .run = [launcher](const Arguments&, CommandReplyPtr reply) {
            launcher->offline_page_drawn();
            reply->succeed("null");
        },
    });
    // list_packs and library_version share the listing message, so both report a failure as the
    // library not opening.
    commands.push_back({
        .name = "list_packs",
        .permission = "allow-list-packs",
        .arguments = {},
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments&, CommandReplyPtr reply) {
            auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(listing_interrupted));
            on_blocking_worker(services.runtime, guarded, [library = services.library] { return pack::list_packs_json(*library); });
        },
    });
    commands.push_back({
        .name = "import_pack",
        .permission = "allow-import-pack",
        .arguments = {},
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments&, CommandReplyPtr reply) { import_pack(services, std::move(reply)); },
    });
    // Answers straight from the library's import progress on the main thread, with no worker and
    // no guarded reply.
    commands.push_back({
        .name = "import_progress",
        .permission = "allow-import-progress",
        .arguments = {},
        .runs_on = RunsOn::MainThread,
        .run = [library = services.library](const Arguments&, CommandReplyPtr reply) {
            reply->succeed(pack::import_progress_json(library->import_progress().read()));
        },
    });
    commands.push_back({
        .name = "remove_pack",
        .permission = "allow-remove-pack",
        .arguments = { { "packId", ArgumentKind::String } },
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments& arguments, CommandReplyPtr reply) {
            // The id is copied into the worker lambda because `arguments` is only a reference that
            // is valid while run executes.
            auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(change_interrupted));
            on_blocking_worker(services.runtime, guarded,
                [library = services.library, id = arguments["packId"].get<std::string>()]() -> Result<std::string> {
                    TRY(pack::remove_pack(*library, id));
                    return std::string("true");
                });
        },
    });
    commands.push_back({
        .name = "rename_pack",
        .permission = "allow-rename-pack",
        .arguments = { { "packId", ArgumentKind::String }, { "name", ArgumentKind::String } },
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments& arguments, CommandReplyPtr reply) {
            auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(change_interrupted));
            on_blocking_worker(services.runtime, guarded,
                [library = services.library, id = arguments["packId"].get<std::string>(),
                    name = arguments["name"].get<std::string>()]() -> Result<std::string> {
                    // A rename answers with the renamed pack as JSON, not "true" as a removal
                    // does.
                    return pack::pack_to_json(TRY(pack::rename_pack(*library, id, name)));
                });
        },
    });
    // The schema bounds 0–255 and 0–4294967295 match the std::uint8_t and std::uint32_t reads
    // below, the same limits tile_address_of_path sets for the tile route.
    commands.push_back({
        .name = "read_tile",
        .permission = "allow-read-tile",
        .arguments = {
            { "packId", ArgumentKind::String },
            { "z", ArgumentKind::Integer, 0, 255 },
            { "x", ArgumentKind::Integer, 0, 4294967295 },
            { "y", ArgumentKind::Integer, 0, 4294967295 },
        },
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments& arguments, CommandReplyPtr reply) {
            pack::TileAddress address {
                .pack_id = arguments["packId"].get<std::string>(),
                .z = arguments["z"].get<std::uint8_t>(),
                .x = arguments["x"].get<std::uint32_t>(),
                .y = arguments["y"].get<std::uint32_t>(),
            };
            // Tile reads go through read_tile_on_lane with the shared lanes instead of a
            // GuardedReply. The callback keeps its own copy of the reply pointer and answers with
            // the result whether it succeeded or failed.
            read_tile_on_lane(services.runtime, services.library, *services.lanes, std::move(address),
                [reply](Result<std::string> result) { answer(*reply, result); });
        },
    });
    commands.push_back({
        .name = "save_gpx",
        .permission = "allow-save-gpx",
        .arguments = { { "name", ArgumentKind::String }, { "content", ArgumentKind::String } },
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments& arguments, CommandReplyPtr reply) { save_gpx(services, arguments, std::move(reply)); },
    });
    commands.push_back({
        .name = "save_backup",
        .permission = "allow-save-backup",
        .arguments = { { "content", ArgumentKind::String } },
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments& arguments, CommandReplyPtr reply) { save_backup(services, arguments, std::move(reply)); },
    });
    commands.push_back({
        .name = "library_version",
        .permission = "allow-library-version",
        .arguments = {},
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments&, CommandReplyPtr reply) {
            auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(listing_interrupted));
            on_blocking_worker(services.runtime, guarded, [library = services.library] { return pack::library_version_json(*library); });
        },
    });
    commands.push_back({
        .name = "load_library",
        .permission = "allow-load-library",
        .arguments = {},
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments&, CommandReplyPtr reply) {
            auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(library_read_interrupted));
            // The file pointer is copied into the lambda and stored_library_json runs on the
            // worker, so the read never blocks the async runtime.
            on_blocking_worker(services.runtime, guarded, [file = services.library_document] { return stored_library_json(*file); });
        },
    });
    commands.push_back({
        .name = "save_library",
        .permission = "allow-save-library",
        .arguments = { { "content", ArgumentKind::String } },
        .runs_on = RunsOn::AsyncRuntime,
        .run = [services](const Arguments& arguments, CommandReplyPtr reply) { save_library(services, arguments, std::move(reply)); },
    });
    // The three GPS commands are registered only when services.receiver is set; otherwise the page
    // is offered none of them.
    if (auto receiver = services.receiver) {
        commands.push_back({
            .name = "gps_status",
            .permission = "allow-gps-status",
            .arguments = {},
            .runs_on = RunsOn::MainThread,
            .run = [receiver](const Arguments&, CommandReplyPtr reply) { reply->succeed(receiver->status_json()); },
        });
        commands.push_back({
            .name = "gpsd_address",
            .permission = "allow-gpsd-address",
            .arguments = {},
            .runs_on = RunsOn::MainThread,
            .run = [receiver](const Arguments&, CommandReplyPtr reply) { reply->succeed(receiver->address_json()); },
        });
        commands.push_back({
            .name = "set_gpsd_address",
            .permission = "allow-set-gpsd-address",
            .arguments = { { "host", ArgumentKind::String }, { "port", ArgumentKind::Integer, 1, 65535 } },
            .runs_on = RunsOn::AsyncRuntime,
            .run = [services, receiver](const Arguments& arguments, CommandReplyPtr reply) {
                auto guarded = std::make_shared<GuardedReply>(std::move(reply), std::string(gpsd_address_interrupted));
                // The port is limited to 1–65535 by the schema but read as std::int64_t. Host and
                // port are copied into the worker before `arguments` goes away.
                on_blocking_worker(services.runtime, guarded,
                    [receiver, host = arguments["host"].get<std::string>(), port = arguments["port"].get<std::int64_t>()] {
                        return receiver->set_address(host, port);
                    });
            },
        });
    }
    return commands;
}

}
