// The library shared by the program and the pack tool: one change at a time across processes,
// decided under the library folder's lock, and nothing left behind by work that was cut short.

#include "library_fixture.h"
#include "pack/import_file.h"
#include "pack/library_state.h"
#include "pack/list_library.h"
#include "tool_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace skarvel::packtool {
namespace {

using pack::testing::LibraryFixture;
using pack::testing::MbtilesContent;
using pack::testing::pack_id;
using testing::run_tool;
using testing::ToolRun;

// A pack that no other pack of the test equals.
MbtilesContent distinct_pack(unsigned n)
{
    // The name "Kart n" and the third argument 64 + n of the single tile both differ for each n.
    MbtilesContent content;
    content.metadata = { { std::string("name"), "Kart " + std::to_string(n) }, { std::string("format"), std::string("png") } };
    content.tiles = { { std::int64_t { 0 }, std::int64_t { 0 }, std::int64_t { 0 }, pack::testing::png_tile(256, 256, 64 + n) } };
    return content;
}

// Runs the tool once for each argument list, all at the same time, and answers each run.
std::vector<ToolRun> run_at_once(const std::vector<std::vector<std::string>>& runs)
{
    // std::launch::async gives each run its own thread, so the tool processes overlap; each lambda
    // keeps its own copy of the arguments.
    std::vector<std::future<ToolRun>> started;
    for (const auto& arguments : runs)
        started.push_back(std::async(std::launch::async, [arguments] { return run_tool(arguments); }));
    std::vector<ToolRun> finished;
    // Answers come back in the order of `runs`, whichever finishes first.
    for (auto& run : started)
        finished.push_back(run.get());
    return finished;
}

// Repeated five times, because the two runs may not overlap in every round.
TEST(LibraryWriters, TwoImportsOfOneFileAtOnceStoreOneCopy)
{
    for (int round = 0; round < 5; ++round) {
        LibraryFixture fixture;
        const auto source = fixture.write_source(distinct_pack(1));
        const std::vector<std::string> import { "import", source.native(), fixture.directory().parent_path().native() };
        const auto runs = run_at_once({ import, import });

        int already = 0;
        for (const auto& run : runs) {
            ASSERT_EQ(run.exit_code, 0) << run.err;
            // Both runs succeed, and exactly one answer must report that the pack was already
            // imported.
            already += nlohmann::json::parse(run.out).contains("alreadyImported");
        }
        EXPECT_EQ(already, 1) << "round " << round;
        EXPECT_EQ(list_library(fixture.library())->size(), 1u) << "round " << round;
        // Two files in the folder: the json and mbtiles pair of the one stored pack.
        EXPECT_EQ(fixture.file_names().size(), 2u) << "round " << round;
    }
}

// 198 packs plus five imports: only two may succeed and reach 200, and the other three must fail
// with status 1 and the full-library message.
TEST(LibraryWriters, FiveImportsAtOnceIntoANearlyFullLibraryHoldTheLimit)
{
    LibraryFixture fixture;
    fixture.install_copies(198);
    std::vector<std::vector<std::string>> imports;
    for (unsigned n = 1; n <= 5; ++n) {
        const auto source = fixture.write_source(distinct_pack(n), "kart" + std::to_string(n) + ".mbtiles");
        imports.push_back({ "import", source.native(), fixture.directory().parent_path().native() });
    }
    const auto runs = run_at_once(imports);

    int imported = 0;
    for (const auto& run : runs) {
        if (run.exit_code == 0) {
            ++imported;
        } else {
            EXPECT_EQ(run.exit_code, 1);
            EXPECT_EQ(run.err, "Kartbiblioteket er fullt (200 kartpakker).\n");
        }
    }
    EXPECT_EQ(imported, 2);
    EXPECT_EQ(list_library(fixture.library())->size(), 200u);
}

// The program refuses at once while another process changes the library, and the tool waits.
TEST(LibraryWriters, TheProgramRefusesWhileAnotherProcessHoldsTheLibraryAndTheToolWaits)
{
    LibraryFixture fixture;
    const auto source = fixture.write_source(distinct_pack(1));
    // `taken` carries the child's report that it holds the lock; `release` tells the child it may
    // exit.
    int release[2];
    int taken[2];
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe(taken), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The child holds the import lock through its own LibraryState, and `held` stays alive
        // until _exit, so the lock is held for as long as the child runs.
        pack::LibraryState other(fixture.directory());
        const auto held = other.import_lock().take();
        const char ready = held ? '1' : '0';
        char ignored;
        // The read blocks until the parent writes to `release`; a failed pipe call ends the child
        // with status 2.
        if (::write(taken[1], &ready, 1) != 1 || ::read(release[0], &ignored, 1) < 0)
            ::_exit(2);
        ::_exit(0);
    }
    char ready = 0;
    // '0' from the child would mean it could not take the lock, and the test would prove nothing.
    ASSERT_EQ(::read(taken[0], &ready, 1), 1);
    ASSERT_EQ(ready, '1');

    // The in-process import is refused at once instead of waiting.
    const auto refused = pack::import_file(fixture.library(), source);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "En kartimport pågår allerede. Vent til den er ferdig.");

    auto waiting = std::async(std::launch::async,
        [&] { return run_tool({ "import", source.native(), fixture.directory().parent_path().native() }); });
    // After 300 ms the tool must still be waiting, and nothing may have been imported meanwhile.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_TRUE(list_library(fixture.library())->empty());
    // Releasing the child lets the waiting tool take the lock and finish.
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    const auto run = waiting.get();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_EQ(list_library(fixture.library())->size(), 1u);
    for (int fd : { release[0], release[1], taken[0], taken[1] })
        ::close(fd);
}

TEST(LibraryWriters, LeftoversOfInterruptedWorkNeitherCountNorStay)
{
    LibraryFixture fixture;
    const auto kept = fixture.install({}, pack_id(1), 10);
    const auto dir = fixture.directory();
    // What kills leave: pending packs and catalogues, and a pack file without its catalogue file,
    // enough of them to pass the folder's entry limit were they counted.
    for (unsigned n = 2; n < 900; ++n)
        std::ofstream(dir / (pack_id(n) + (n % 3 == 0 ? ".pending" : n % 3 == 1 ? ".json.pending" : ".mbtiles"))) << "x";
    std::ofstream(dir / "notes.txt") << "the user's own";
    const auto listed = list_library(fixture.library());
    ASSERT_TRUE(listed.has_value()) << listed.error();
    EXPECT_EQ(listed->size(), 1u);

    // Reopening clears what interrupted work left, while "notes.txt" and the kept pair stay.
    const auto reopened = pack::open_library(dir.parent_path());
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ(fixture.file_names(), (std::set<std::string> { kept.id + ".json", kept.id + ".mbtiles", "notes.txt" }));

    // An import also clears a pending file that appeared after the library was opened.
    std::ofstream(dir / (pack_id(7) + ".pending")) << "x";
    const auto source = fixture.write_source(distinct_pack(2));
    ASSERT_TRUE(pack::import_file(fixture.library(), source).has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / (pack_id(7) + ".pending")));
    // Five names: the two pairs and notes.txt.
    EXPECT_EQ(fixture.file_names().size(), 5u);
}

TEST(LibraryWriters, ALibraryOverItsLimitIsListedWholeAndPacksCanBeRemoved)
{
    LibraryFixture fixture;
    // 203 packs, three over the limit of 200: all are listed, and after one removal 202 remain,
    // still enough for the next import to be refused.
    fixture.install_copies(203);
    const auto listed = list_library(fixture.library());
    ASSERT_TRUE(listed.has_value()) << listed.error();
    ASSERT_EQ(listed->size(), 203u);

    const auto run = run_tool({ "remove", fixture.directory().native(), listed->front().id });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(list_library(fixture.library())->size(), 202u);
    const auto refused = pack::import_file(fixture.library(), fixture.write_source(distinct_pack(3)));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Kartbiblioteket er fullt (200 kartpakker).");
}

// Writing to /dev/full fails, so every command must exit with status 1 there and with 0 when the
// output goes to /dev/null; error output is discarded in the first run.
TEST(ToolAnswer, AnAnswerThatCannotBeWrittenFailsTheRun)
{
    LibraryFixture fixture;
    const auto source = fixture.write_source(distinct_pack(1));
    const std::string tool = SKARVEL_PACKTOOL;
    for (const std::string& command : { tool + " validate " + source.native(), tool + " list --json " + fixture.directory().native(),
             tool + " help" }) {
        const int status = std::system((command + " > /dev/full 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 1) << command;
        EXPECT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;
    }
}

}
}
