/*
 * Drives the full workspace command table through CommandBridge as the offline page would. It uses
 * a fake webview host whose file dialogs return a scripted choice, a real pack library and library
 * document in a temporary directory, and a launcher with fixed answers. The tests check the
 * permission list and that launcher answers pass through unchanged. They also check that pack
 * import, rename, removal and tile reads, GPX and backup export, and the library document each
 * validate their input, refuse places without a local path, and write exactly what was given.
 */
#include "backup/library_document_file.h"
#include "bridge/command_bridge.h"
#include "bridge/workspace_commands.h"

#include "../launcher/fake_webview_host.h"
#include "mbtiles_fixture.h"
#include "pack/library_state.h"
#include "pack/tile_lanes.h"
#include "recording_reply.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>

namespace skarvel::bridge {
namespace {

// Two answers succeed and two fail, so both kinds are seen passing through. offline_page_drawn
// only counts, in an atomic the test can read whichever thread made the call.
class FixedLauncher final : public LauncherCommands {
public:
    Result<std::string> status_json() override { return std::string(R"({"mode":"loading","reason":null})"); }
    Result<std::string> diagnostics_json() override { return failure("Feilsøkingsinfo kunne ikke leses."); }
    Result<std::string> snapshot_json() override { return std::string("null"); }
    Result<std::string> open_online() override { return failure("Vent litt og prøv igjen."); }
    void offline_page_drawn() override { ++drawn_reports; }
    std::atomic<int> drawn_reports = 0;
};

// A minimal GPX 1.1 track with one point, which save_gpx accepts; the written file is compared
// with it byte for byte.
constexpr auto workspace_gpx = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Skarvel" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Hvaler</name><trkseg><trkpt lat="59.1" lon="10.9"></trkpt></trkseg></trk></gpx>
)";

class WorkspaceCommandsTest : public ::testing::Test {
protected:
    WorkspaceCommandsTest()
    {
        library_ = *pack::open_library(data_.path());
        // The table is built from library_, so bridge_ is optional and emplaced once the library
        // is open. The page predicate accepts only the exact local page URL, and the library
        // document shares the packs' data directory.
        bridge_.emplace(workspace_commands({
                            .host = host_,
                            .runtime = runtime_,
                            .library = library_,
                            .lanes = std::make_shared<pack::TileLanes>(),
                            .launcher = launcher_,
                            .library_document = std::make_shared<backup::LibraryDocumentFile>(data_.path()),
                        }),
            runtime_, [](std::string_view url) { return url == "skarvel-app://localhost/index.html"; });
    }

    // Calls a command the way the page does; dialogs run as jobs on the scripted main thread.
    std::string call(std::string command, nlohmann::json arguments = nlohmann::json::object())
    {
        auto answer = std::make_shared<testing::RecordingReply>();
        const nlohmann::json message { { "command", std::move(command) }, { "args", std::move(arguments) } };
        bridge_->handle({ "offline", "skarvel-app://localhost/index.html", message.dump() }, answer);
        // Without running the fake host's queued jobs, a command that opens a dialog would never
        // answer and this loop would never end. When no job is waiting, it polls every
        // millisecond.
        while (!answer->answered()) {
            if (host_.waiting_jobs() > 0)
                host_.run_one_job();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return answer->wait();
    }

    pack::testing::TempDir data_;
    pack::testing::TempDir elsewhere_;
    launcher::testing::FakeWebviewHost host_;
    AsyncRuntime runtime_ { 2, 8 };
    std::shared_ptr<pack::LibraryState> library_;
    std::shared_ptr<FixedLauncher> launcher_ = std::make_shared<FixedLauncher>();
    std::optional<CommandBridge> bridge_;
};

TEST_F(WorkspaceCommandsTest, TheCommandsWithTheirPermissions)
{
    // Permissions come in table order. The launcher commands answer with exactly what
    // FixedLauncher returns, as ok:<json> or error:<message>, and offline_page_drawn answers null
    // after one report.
    EXPECT_EQ(bridge_->granted_permissions(),
        (std::vector<std::string_view> { "allow-launcher-status", "allow-startup-diagnostics",
            "allow-get-offline-snapshot", "allow-open-online", "allow-offline-page-drawn", "allow-list-packs", "allow-import-pack",
            "allow-import-progress", "allow-remove-pack", "allow-rename-pack", "allow-read-tile", "allow-save-gpx",
            "allow-save-backup", "allow-library-version", "allow-load-library", "allow-save-library" }));
    EXPECT_EQ(call("launcher_status"), R"(ok:{"mode":"loading","reason":null})");
    EXPECT_EQ(call("startup_diagnostics"), "error:Feilsøkingsinfo kunne ikke leses.");
    EXPECT_EQ(call("get_offline_snapshot"), "ok:null");
    EXPECT_EQ(call("open_online"), "error:Vent litt og prøv igjen.");
    EXPECT_EQ(call("offline_page_drawn"), "ok:null");
    EXPECT_EQ(launcher_->drawn_reports, 1);
}

TEST_F(WorkspaceCommandsTest, ImportedPackIsListedAndItsTilesRead)
{
    // No file has been set on the fake host yet, so import answers null and the pack list stays
    // empty.
    EXPECT_EQ(call("import_pack"), "ok:null");
    ASSERT_EQ(host_.dialogs_shown.size(), 1u);
    EXPECT_EQ(host_.dialogs_shown[0].title, "Importer rasterkart (MBTiles)");
    EXPECT_EQ(host_.dialogs_shown[0].filter_name, "Rasterkart · MBTiles");
    EXPECT_EQ(host_.dialogs_shown[0].extension, "mbtiles");
    EXPECT_EQ(call("list_packs"), "ok:[]");

    // An upper-case extension is accepted; the pack takes the name Testkart from the fixture's
    // default content.
    auto chosen = elsewhere_.path() / "Oslofjorden.MBTiles";
    pack::testing::write_mbtiles(chosen, {});
    host_.chosen_file = chosen;
    auto imported = call("import_pack");
    ASSERT_TRUE(imported.starts_with("ok:")) << imported;
    auto pack = nlohmann::json::parse(imported.substr(3));
    EXPECT_EQ(pack["name"], "Testkart");

    auto listed = nlohmann::json::parse(call("list_packs").substr(3));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], pack);

    auto tile = call("read_tile", { { "packId", pack["id"] }, { "z", 0 }, { "x", 0 }, { "y", 0 } });
    ASSERT_TRUE(tile.starts_with("ok:")) << tile;
    EXPECT_EQ(nlohmann::json::parse(tile.substr(3))["mime"], "image/png");
    // Zoom 1 row 1 is a valid address with no stored tile, so the answer is null. At zoom 0 only
    // row 0 exists, so y 1 is an error.
    EXPECT_EQ(call("read_tile", { { "packId", pack["id"] }, { "z", 1 }, { "x", 0 }, { "y", 1 } }), "ok:null");
    EXPECT_EQ(call("read_tile", { { "packId", pack["id"] }, { "z", 0 }, { "x", 0 }, { "y", 1 } }), "error:Ugyldig kartkoordinat.");

    // A file whose extension is not .mbtiles is refused with a message.
    host_.chosen_file = elsewhere_.path() / "notes.txt";
    EXPECT_EQ(call("import_pack"), "error:Velg en MBTiles-fil (.mbtiles).");
}

// The same file twice keeps one copy; the pack can be renamed and removed, and is then gone.
TEST_F(WorkspaceCommandsTest, OneCopyOfAPackThatCanBeRenamedAndRemoved)
{
    // import_progress is null both before any import and after the imports finish.
    EXPECT_EQ(call("import_progress"), "ok:null");
    auto chosen = elsewhere_.path() / "Oslofjorden.mbtiles";
    pack::testing::write_mbtiles(chosen, {});
    host_.chosen_file = chosen;
    auto first = nlohmann::json::parse(call("import_pack").substr(3));
    EXPECT_FALSE(first.contains("alreadyImported"));
    // A second import of the same file returns the stored pack, marked alreadyImported and
    // otherwise identical, and the list still holds one pack.
    auto again = nlohmann::json::parse(call("import_pack").substr(3));
    EXPECT_EQ(again["alreadyImported"], true);
    again.erase("alreadyImported");
    EXPECT_EQ(again, first);
    EXPECT_EQ(nlohmann::json::parse(call("list_packs").substr(3)).size(), 1u);
    EXPECT_EQ(call("import_progress"), "ok:null");

    const std::string id = first["id"];
    // Surrounding spaces are trimmed from the new name; a name containing a newline is refused.
    auto renamed = call("rename_pack", { { "packId", id }, { "name", "  Indre Oslofjord " } });
    ASSERT_TRUE(renamed.starts_with("ok:")) << renamed;
    EXPECT_EQ(nlohmann::json::parse(renamed.substr(3))["name"], "Indre Oslofjord");
    EXPECT_EQ(nlohmann::json::parse(call("list_packs").substr(3))[0]["name"], "Indre Oslofjord");
    EXPECT_EQ(call("rename_pack", { { "packId", id }, { "name", "Ny\nlinje" } }),
        "error:Skriv et kartnavn på 1–160 tegn, uten kontrolltegn.");

    // An id with a path prefix is refused as malformed. Removing twice fails the second time, and
    // the library directory is left empty.
    EXPECT_EQ(call("remove_pack", { { "packId", "../" + id } }), "error:Ugyldig kartpakke-ID.");
    EXPECT_EQ(call("remove_pack", { { "packId", id } }), "ok:true");
    EXPECT_EQ(call("list_packs"), "ok:[]");
    EXPECT_EQ(call("remove_pack", { { "packId", id } }), "error:Kartpakken finnes ikke i biblioteket.");
    EXPECT_TRUE(std::filesystem::is_empty(library_->directory()));
}

TEST_F(WorkspaceCommandsTest, GpxIsCheckedBeforeTheDialogAndWrittenExactly)
{
    // Content that is not GPX is refused without any dialog being shown.
    EXPECT_EQ(call("save_gpx", { { "name", "Tur" }, { "content", "<kml/>" } }).substr(0, 6), "error:");
    EXPECT_TRUE(host_.dialogs_shown.empty());

    // With no file chosen the answer is false. The proposed name is the given name behind a fixed
    // prefix.
    EXPECT_EQ(call("save_gpx", { { "name", "Tur til Hvaler.gpx" }, { "content", workspace_gpx } }), "ok:false");
    ASSERT_EQ(host_.dialogs_shown.size(), 1u);
    EXPECT_EQ(host_.dialogs_shown[0].title, "Eksporter tur som GPX");
    EXPECT_EQ(host_.dialogs_shown[0].filter_name, "GPX-spor");
    EXPECT_EQ(host_.dialogs_shown[0].extension, "gpx");
    EXPECT_EQ(host_.dialogs_shown[0].proposed_name, "Skarvel-Tur til Hvaler.gpx");

    auto target = elsewhere_.path() / "hvaler.gpx";
    host_.chosen_file = target;
    // Once a target is chosen, the answer is true and the file holds the content byte for byte.
    EXPECT_EQ(call("save_gpx", { { "name", "Tur til Hvaler.gpx" }, { "content", workspace_gpx } }), "ok:true");
    std::ifstream written(target, std::ios::binary);
    std::stringstream content;
    content << written.rdbuf();
    EXPECT_EQ(content.str(), workspace_gpx);
}

TEST_F(WorkspaceCommandsTest, BackupIsCheckedBeforeTheDialogAndWrittenExactly)
{
    const std::string backup = R"({"type":"skarvel.desktop.library-backup.v1","library":{"routes":[]}})" "\n";
    // Content whose type field is not the backup type is refused before any dialog.
    EXPECT_EQ(call("save_backup", { { "content", R"({"type":"annet"})" } }),
        "error:Innholdet er ikke en sikkerhetskopi av biblioteket.");
    EXPECT_TRUE(host_.dialogs_shown.empty());

    EXPECT_EQ(call("save_backup", { { "content", backup } }), "ok:false");
    ASSERT_EQ(host_.dialogs_shown.size(), 1u);
    EXPECT_EQ(host_.dialogs_shown[0].title, "Ta sikkerhetskopi av biblioteket");
    EXPECT_EQ(host_.dialogs_shown[0].filter_name, "Sikkerhetskopi · JSON");
    EXPECT_EQ(host_.dialogs_shown[0].extension, "json");
    // Only the fixed start and the .json ending of the proposed name are checked.
    EXPECT_TRUE(host_.dialogs_shown[0].proposed_name.starts_with("Skarvel-sikkerhetskopi-20"));
    EXPECT_TRUE(host_.dialogs_shown[0].proposed_name.ends_with(".json"));

    // A chosen name that does not end in .json is refused, even after the dialog.
    host_.chosen_file = elsewhere_.path() / "kopi.txt";
    EXPECT_EQ(call("save_backup", { { "content", backup } }), "error:Velg et filnavn som slutter med .json.");

    auto target = elsewhere_.path() / "kopi.json";
    host_.chosen_file = target;
    EXPECT_EQ(call("save_backup", { { "content", backup } }), "ok:true");
    std::ifstream written(target, std::ios::binary);
    std::stringstream content;
    content << written.rdbuf();
    EXPECT_EQ(content.str(), backup);

    // A place with no local path gets the backup's own refusal message.
    host_.choose_non_local = true;
    EXPECT_EQ(call("save_backup", { { "content", backup } }),
        "error:Sikkerhetskopien kan bare lagres i en mappe på denne maskinen.");
}

TEST_F(WorkspaceCommandsTest, TheLibraryDocumentIsStoredAsGivenAndReadBackAsText)
{
    // With nothing stored yet, load_library gives null. "[]" is not a valid library, so it is
    // refused and nothing is stored.
    EXPECT_EQ(call("load_library"), "ok:null");
    EXPECT_EQ(call("save_library", { { "content", "[]" } }),
        "error:Biblioteket kunne ikke lagres: innholdet er ikke et gyldig bibliotek.");
    EXPECT_EQ(call("load_library"), "ok:null");

    // A document with non-ASCII text and an extra key is stored byte for byte in library-v1.json.
    // load_library returns it as one JSON string, not as parsed JSON.
    const std::string document = R"({"version":1,"routes":[{"id":"a","name":"Æbleø"}],"later":{"x":[1,2]}})";
    EXPECT_EQ(call("save_library", { { "content", document } }), "ok:true");
    EXPECT_EQ(call("load_library"), "ok:" + nlohmann::json(document).dump());
    std::ifstream stored(data_.path() / "library-v1.json", std::ios::binary);
    std::stringstream content;
    content << stored.rdbuf();
    EXPECT_EQ(content.str(), document);
}

// A dialog may offer places that have no path on this machine (a phone, a network share); the
// user is told, not treated as if nothing had been chosen.
TEST_F(WorkspaceCommandsTest, APlaceWithoutALocalPathIsAnsweredWithAMessage)
{
    // The fake dialog now offers a place with no local path. Import and GPX export each answer
    // with a message, and no pack is added.
    host_.choose_non_local = true;
    EXPECT_EQ(call("import_pack"), "error:Filen ligger ikke på en lokal disk. Kopier den til maskinen og prøv igjen.");
    EXPECT_EQ(call("save_gpx", { { "name", "Tur" }, { "content", workspace_gpx } }),
        "error:GPX-filen kan bare lagres i en mappe på denne maskinen.");
    EXPECT_EQ(call("list_packs"), "ok:[]");
}

}
}
