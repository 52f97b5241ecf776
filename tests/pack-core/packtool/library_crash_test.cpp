// Kills the program's converting import and its removal of a pack (`skarvel-packtool import` and
// `remove`, the same code) at random moments, many times, and checks after each kill that the
// library lists only whole packs, and that a removal cut short leaves no pack half there. Then
// kills each change of the stored data (import, conversion, removal, renaming, the library
// document's save and restore) at chosen system calls, and checks what a restart finds.

#include "backup/library_document_file.h"
#include "pack/change_library.h"
#include "pack/import_file.h"
#include "pack/library_state.h"
#include "pack/list_library.h"
#include "source_pack.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <thread>

// Declared so the spawned children get the test's own environment.
extern char** environ;

namespace skarvel::packtool {
namespace {

using namespace std::chrono_literals;
using pack::testing::png_tile;
using pack::testing::TempDir;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, because the
// stream iterator then starts at its end.
std::string file_content(const std::filesystem::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>() };
}

// Starts the tool with `arguments`, its output discarded.
pid_t start_tool(std::vector<std::string> arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to /dev/null in the child only, so the tool's output does not
    // mix with the test's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string tool = SKARVEL_PACKTOOL;
    // The tool's path also becomes argv[0].
    arguments.insert(arguments.begin(), tool);
    std::vector<char*> argv;
    // The pointers stay valid because `arguments` is not changed again until the spawn has
    // returned.
    for (auto& word : arguments)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so SKARVEL_PACKTOOL must be a path to the tool; a failed
    // spawn answers -1.
    const int status = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? pid : -1;
}

// Runs the tool to its end; answers whether it succeeded.
bool run_tool(std::vector<std::string> arguments)
{
    const pid_t pid = start_tool(std::move(arguments));
    int status = 0;
    // Success only for a normal exit with status 0; a failed spawn, a failed wait or a death by
    // signal all count as failure.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The quickest of three undisturbed runs, each with the arguments `prepare` answers: other work
// on the machine only ever makes one slower.
std::chrono::microseconds quickest_run(const std::function<std::vector<std::string>()>& prepare)
{
    // Starting from the largest duration makes the first run always replace it.
    auto quickest = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        // `prepare` runs before the clock starts, so its own work, such as emptying the library or
        // importing again, is not timed.
        const auto arguments = prepare();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(run_tool(arguments));
        quickest = std::min(quickest, std::chrono::steady_clock::now() - started);
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(quickest);
}

// Kills a run of the tool after a random time up to `longest`; answers whether it was still
// running then.
bool kill_midway(const std::vector<std::string>& arguments, std::chrono::microseconds longest, std::mt19937& random)
{
    const pid_t pid = start_tool(arguments);
    EXPECT_GT(pid, 0);
    // The sleep is uniform from 0 up to and including `longest` microseconds, so some kills may
    // come after the run has already ended.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long long>(0, longest.count())(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    // If the tool had already exited, the status is a normal exit and this answers false.
    return WIFSIGNALED(status);
}

TEST(LibraryCrash, AKilledConvertingImportNeverLeavesABrokenPackListed)
{
    TempDir directory;
    testing::SourcePack pack;
    pack.layout = testing::SourceLayout::ViewOverMapAndImages;
    pack.metadata = { { std::string("name"), std::string("Krasjtest") } };
    // 2048 tiles at zoom 6: columns i % 64 and rows i / 64 give 64 columns by 32 rows, and the
    // third argument cycles through seven values from 1500 to 2100 in steps of 100.
    for (std::int64_t i = 0; i < 2048; ++i)
        pack.tiles.push_back({ 6, i % 64, i / 64, png_tile(256, 256, 1'500 + std::size_t(i % 7) * 100) });
    const auto source = directory.path() / "kilde.mbtiles";
    testing::write_source_pack(source, pack);
    // Read once, as the tiles every listed pack must hold after any round.
    const auto source_tiles = testing::read_all_tiles(source);
    const auto library = pack::open_library(directory.path());
    ASSERT_TRUE(library.has_value());
    const std::vector<std::string> import { "import", source.native(), directory.path().native() };
    // Each round starts from an empty library, so that every import converts and places anew
    // instead of finding the pack there already.
    const auto empty_library = [&] {
        // Removes the entries of the library's folder only; the source file is left in place.
        for (const auto& entry : std::filesystem::directory_iterator((*library)->directory()))
            std::filesystem::remove(entry.path());
    };
    const auto import_time = quickest_run([&] {
        empty_library();
        return import;
    });

    // The seed is shown with every failure, so a failing sequence of sleeps can be repeated.
    const auto seed = std::random_device {}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // The loop stops after 200 rounds or 25 seconds, whichever comes first.
    const auto deadline = std::chrono::steady_clock::now() + 25s;
    int killed_midway = 0;
    int packs_checked = 0;
    int rounds = 0;
    for (; rounds < 200 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        empty_library();
        // Kills fall up to 5/4 of the quickest import, e.g. up to 500 ms for a 400 ms import, so
        // most land midway while some come after the import has finished. The bool answer adds 0
        // or 1.
        killed_midway += kill_midway(import, import_time * 5 / 4, random);
        const auto packs = pack::list_library(**library);
        ASSERT_TRUE(packs.has_value()) << packs.error();
        // The library was emptied before the round, so at most the one pack from this round's
        // import can be listed.
        ASSERT_LE(packs->size(), 1u);
        for (const auto& listed : *packs) {
            ++packs_checked;
            const auto file = (*library)->directory() / (listed.id + ".mbtiles");
            // A listed pack must hold exactly the source's tiles; a pack listed before its
            // conversion was complete would fail here.
            ASSERT_EQ(testing::read_all_tiles(file), source_tiles) << "round " << rounds;
        }
    }
    // Both counts show the random kills covered both outcomes, not only one of them.
    EXPECT_GE(killed_midway, 10) << "the kills should land during imports";
    EXPECT_GE(packs_checked, 1) << "some imports should finish before their kill";
    std::cout << rounds << " rounds, " << killed_midway << " imports killed midway, " << packs_checked
              << " packs checked, import time " << import_time.count() / 1000 << " ms\n";
}

TEST(LibraryCrash, AKilledRemovalLeavesThePackWholeOrGone)
{
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    testing::write_source_pack(source, testing::sample_pack(testing::SourceLayout::Plain));
    // The plain layout's bytes are kept whole, because this test expects a stored pack to equal
    // its source byte for byte.
    const auto source_bytes = file_content(source);
    const auto library = pack::open_library(directory.path());
    ASSERT_TRUE(library.has_value());
    std::string id;
    // Imports the source again in-process, records its id (empty if the import failed) and answers
    // the arguments that remove that pack.
    const auto import_again = [&] {
        const auto imported = pack::import_file(**library, source);
        EXPECT_TRUE(imported.has_value()) << imported.error();
        id = imported ? imported->pack.id : "";
        return std::vector<std::string> { "remove", directory.path().native(), id };
    };
    // Every timed run is preceded by a fresh import, so only the removal is timed and each run has
    // a pack to remove.
    const auto remove_time = quickest_run(import_again);

    const auto seed = std::random_device {}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    int killed_midway = 0;
    int removed = 0;
    int rounds = 0;
    for (; rounds < 300 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        // Kills land up to twice the quickest removal.
        killed_midway += kill_midway(import_again(), remove_time * 2, random);
        const auto packs = pack::list_library(**library);
        ASSERT_TRUE(packs.has_value()) << packs.error();
        // A pack still listed means the kill came before the removal took effect: the file must be
        // untouched, and it is removed in-process so the next round starts empty.
        if (!packs->empty()) {
            ASSERT_EQ(packs->size(), 1u);
            ASSERT_EQ(file_content((*library)->directory() / (id + ".mbtiles")), source_bytes) << "round " << rounds;
            ASSERT_TRUE(pack::remove_pack(**library, id).has_value());
            continue;
        }
        // The pack is no longer listed, whether the removal completed or was cut short after its
        // first step.
        ++removed;
        // A removal cut short between its two steps leaves the pack file unlisted; removing
        // again clears it.
        if (std::filesystem::exists((*library)->directory() / (id + ".mbtiles"))) {
            ASSERT_TRUE(pack::remove_pack(**library, id).has_value()) << "round " << rounds;
        }
        // After any round the library folder must hold nothing at all.
        ASSERT_TRUE(std::filesystem::is_empty((*library)->directory())) << "round " << rounds;
    }
    EXPECT_GE(killed_midway, 10) << "the kills should land during removals";
    EXPECT_GE(removed, 1) << "some removals should finish before their kill";
    std::cout << rounds << " rounds, " << killed_midway << " removals killed midway, " << removed << " removed\n";
}

// The stored data one change starts from, and what it may leave: each change either happened
// whole or not at all, and a change that was reported done happened.
enum class Change { Import, ConvertingImport, Removal, Renaming, LibrarySave, Restore };

// One point at which a single change is killed.
struct KillPoint {
    Change change;
    // The process is killed on entering the `when`-th call of `syscall` (strace's fault injection).
    std::string_view syscall;
    int when;
};

// Gives the change's name for the trace messages; the final return only covers values outside the
// enumerators.
std::string_view name_of(Change change)
{
    switch (change) {
    case Change::Import:
        return "import";
    case Change::ConvertingImport:
        return "converting import";
    case Change::Removal:
        return "removal";
    case Change::Renaming:
        return "renaming";
    case Change::LibrarySave:
        return "library save";
    case Change::Restore:
        return "restore";
    }
    return "";
}

// Runs `arguments` under strace, killed at `point`; answers its standard output and whether the
// kill landed.
std::pair<std::string, bool> run_killed_at(const KillPoint& point, std::vector<std::string> arguments,
    const std::filesystem::path& scratch)
{
    // Both files are written inside the case's scratch folder.
    const auto log = scratch / "strace.log";
    const auto out = scratch / "out.txt";
    const std::string syscall(point.syscall);
    // -f follows the tool's child processes too, -qq quiets strace's own messages, and the inject
    // rule kills on the `when`-th call of the syscall; e.g. { Import, "fsync", 2 } kills the
    // import on entering its second fsync.
    std::vector<std::string> words { "strace", "-f", "-qq", "-o", log.native(), "-e", "trace=" + syscall, "-e",
        "inject=" + syscall + ":signal=SIGKILL:when=" + std::to_string(point.when), "--" };
    words.insert(words.end(), arguments.begin(), arguments.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tool's standard output goes to out.txt, so the caller can see whether an answer was
    // printed before the kill.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp searches PATH for strace.
    const int spawned = posix_spawnp(&pid, "strace", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // A failed spawn or wait answers no output and no kill, which the caller's assertion reports.
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid)
        return { "", false };
    // The kill is recognised only by strace's log line for a SIGKILL death.
    return { file_content(out), file_content(log).find("+++ killed by SIGKILL +++") != std::string::npos };
}

// The names in `directory` that are neither a catalogue file nor a pack file of a pair.
std::vector<std::string> leftovers_in(const std::filesystem::path& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().native());
    // 36 characters of lower-case hex digits and hyphens, then .json or .mbtiles.
    const std::regex file(R"(([0-9a-f-]{36})\.(json|mbtiles))");
    std::vector<std::string> left;
    for (const auto& name : names) {
        std::smatch parts;
        // A name is paired only when its counterpart with the other extension is also present;
        // e.g. a lone "<id>.json" or any ".pending" name is a leftover.
        const bool paired = std::regex_match(name, parts, file)
            && names.contains(parts[1].str() + (parts[2] == "json" ? ".mbtiles" : ".json"));
        if (!paired)
            left.push_back(name);
    }
    return left;
}

// A library document holding `routes` routes with ids r0, r1, …; e.g. 2 gives two routes, each
// with two points.
std::string library_document(int routes)
{
    std::string list;
    for (int i = 0; i < routes; ++i)
        list += (i > 0 ? "," : "") + std::string(R"({"id":"r)") + std::to_string(i)
            + R"(","name":"Tur","createdAt":1,"points":[{"lat":59.1,"lng":10.9},{"lat":59.2,"lng":10.8}]})";
    return R"({"version":1,"routes":[)" + list + R"(],"favorites":[]})";
}

TEST(LibraryCrash, EveryChangeKilledAtEachOfItsStepsLeavesItWholeOrUndoneAndNothingBehind)
{
    // The steps, as the changes make them: the copy's flush, the catalogue's flush, the pack's and
    // the catalogue's moves with the folder's flushes, the removal's two deletions, the renamed
    // catalogue's flush and move, and the document's write, flush, move and folder flush; each
    // change also once at its very end, after it answered.
    const KillPoint points[] = {
        { Change::Import, "fsync", 1 },
        { Change::Import, "fsync", 2 },
        { Change::Import, "rename", 1 },
        { Change::Import, "fsync", 3 },
        { Change::Import, "rename", 2 },
        { Change::Import, "fsync", 4 },
        { Change::Import, "exit_group", 1 },
        { Change::ConvertingImport, "unlink", 1 },
        { Change::ConvertingImport, "rename", 1 },
        { Change::ConvertingImport, "rename", 2 },
        { Change::ConvertingImport, "exit_group", 1 },
        { Change::Removal, "unlink", 1 },
        { Change::Removal, "unlink", 2 },
        { Change::Removal, "exit_group", 1 },
        { Change::Renaming, "fsync", 1 },
        { Change::Renaming, "rename", 1 },
        { Change::Renaming, "exit_group", 1 },
        { Change::LibrarySave, "write", 1 },
        { Change::LibrarySave, "fsync", 1 },
        { Change::LibrarySave, "rename", 1 },
        { Change::LibrarySave, "fsync", 2 },
        { Change::LibrarySave, "exit_group", 1 },
        { Change::Restore, "write", 1 },
        { Change::Restore, "rename", 1 },
        { Change::Restore, "exit_group", 1 },
    };
    // 256 tiles at zoom 5, 32 columns by 8 rows, for the converting import only.
    testing::SourcePack converted;
    converted.layout = testing::SourceLayout::ViewOverMapAndImages;
    converted.metadata = { { std::string("name"), std::string("Krasjtest") } };
    for (std::int64_t i = 0; i < 256; ++i)
        converted.tiles.push_back({ 5, i % 32, i / 32, png_tile(256, 256, 200 + std::size_t(i % 5) * 10) });

    for (const auto& point : points) {
        SCOPED_TRACE(::testing::Message() << name_of(point.change) << " killed at " << point.syscall << " #" << point.when);
        TempDir scratch;
        const auto data = scratch.path() / "data";
        const auto source = scratch.path() / "kilde.mbtiles";
        if (point.change == Change::ConvertingImport)
            testing::write_source_pack(source, converted);
        else
            testing::write_source_pack(source, testing::sample_pack(testing::SourceLayout::Plain));
        const auto library = pack::open_library(data);
        ASSERT_TRUE(library.has_value());
        // The old document has 2 routes and the new one 3, or 400 for the restore case.
        const std::string old_document = library_document(2);
        const std::string new_document = library_document(point.change == Change::Restore ? 400 : 3);
        // The old document is stored in-process before the kill, so a restart must find either the
        // old one or the new one.
        ASSERT_TRUE(backup::LibraryDocumentFile(data).write(old_document).has_value());
        const auto document_file = scratch.path() / "dokument.json";
        std::ofstream(document_file, std::ios::binary) << new_document;

        // Removal and renaming need a pack in place first, imported in-process before the killed
        // run.
        std::string id;
        std::string old_name;
        if (point.change == Change::Removal || point.change == Change::Renaming) {
            const auto imported = pack::import_file(**library, source);
            ASSERT_TRUE(imported.has_value()) << imported.error();
            id = imported->pack.id;
            old_name = imported->pack.name;
        }
        std::vector<std::string> arguments;
        switch (point.change) {
        case Change::Import:
        case Change::ConvertingImport:
            arguments = { SKARVEL_PACKTOOL, "import", source.native(), data.native() };
            break;
        case Change::Removal:
            arguments = { SKARVEL_PACKTOOL, "remove", data.native(), id };
            break;
        case Change::Renaming:
            // Renaming takes the library's own folder, where import and removal take the data
            // folder.
            arguments = { SKARVEL_LIBRARY_CHANGE_TOOL, "rename", (*library)->directory().native(), id, "Nytt navn" };
            break;
        case Change::LibrarySave:
        case Change::Restore:
            arguments = { SKARVEL_LIBRARY_CHANGE_TOOL, "save-library", data.native(), document_file.native() };
            break;
        }
        const auto [answer, killed] = run_killed_at(point, arguments, scratch.path());
        // Every point must be reached; a change that never makes the `when`-th call fails here,
        // including the kill at its exit.
        ASSERT_TRUE(killed) << "the kill did not land";
        // Any printed output counts as the change having been reported done before the kill.
        const bool reported = !answer.empty();

        // A restart: the program opens its library and its document as it does at start.
        const auto restarted = pack::open_library(data);
        ASSERT_TRUE(restarted.has_value());
        const backup::LibraryDocumentFile document(data);
        // No unpaired or temporary file may stay in the library folder.
        EXPECT_EQ(leftovers_in((*restarted)->directory()), std::vector<std::string> {});
        std::set<std::string> data_names;
        for (const auto& entry : std::filesystem::directory_iterator(data))
            data_names.insert(entry.path().filename().native());
        // The data folder must hold only the document and the library folder, so no temporary file
        // of a document save stays either.
        EXPECT_EQ(data_names, (std::set<std::string> { "library-v1.json", "offline-packs-v1" }));
        const auto packs = pack::list_library(**restarted);
        ASSERT_TRUE(packs.has_value()) << packs.error();

        switch (point.change) {
        case Change::Import:
        case Change::ConvertingImport:
            ASSERT_LE(packs->size(), 1u);
            // A reported import must be listed, and its id must appear in the tool's answer.
            if (reported) {
                ASSERT_EQ(packs->size(), 1u);
                EXPECT_NE(answer.find(packs->front().id), std::string::npos);
            }
            for (const auto& listed : *packs)
                EXPECT_EQ(testing::read_all_tiles((*restarted)->directory() / (listed.id + ".mbtiles")),
                    testing::read_all_tiles(source));
            break;
        case Change::Removal:
            // A reported removal leaves no pack; otherwise the pack may remain, but only with its
            // bytes intact.
            ASSERT_LE(packs->size(), reported ? 0u : 1u);
            for (const auto& listed : *packs)
                EXPECT_EQ(file_content((*restarted)->directory() / (listed.id + ".mbtiles")), file_content(source));
            break;
        case Change::Renaming:
            // Renaming never loses the pack; unless it was reported, either name is allowed.
            ASSERT_EQ(packs->size(), 1u);
            if (reported)
                EXPECT_EQ(packs->front().name, "Nytt navn");
            else
                EXPECT_TRUE(packs->front().name == "Nytt navn" || packs->front().name == old_name) << packs->front().name;
            break;
        case Change::LibrarySave:
        case Change::Restore: {
            const auto stored = document.read();
            // Both the read and the document's presence must succeed; the stored text is then
            // either the old or the new document, and always the new one when the save was
            // reported.
            ASSERT_TRUE(stored.has_value() && stored->has_value());
            if (reported)
                EXPECT_EQ(**stored, new_document);
            else
                EXPECT_TRUE(**stored == old_document || **stored == new_document);
            break;
        }
        }
    }
}

}
}
