// Kills `skarvel-packtool import` at random moments, many times, and checks after each kill that
// the library lists only complete packs: every listed pack's file is a full copy of the source.

#include "mbtiles_fixture.h"
#include "pack/library_state.h"
#include "pack/list_library.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <thread>

// The test's own environment, handed to the child process by `posix_spawn`.
extern char** environ;

namespace skarvel::pack {
namespace {

using namespace std::chrono_literals;
using testing::MbtilesContent;
using testing::TempDir;

std::string file_content(const std::filesystem::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>() };
}

// Starts an import in its own process with its output discarded.
pid_t start_import(const std::filesystem::path& source, const std::filesystem::path& data_directory)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output and standard error are reopened onto `/dev/null`.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The tool's path comes from the preprocessor definition `SKARVEL_PACKTOOL`.
    std::string tool = SKARVEL_PACKTOOL;
    std::string command = "import";
    std::string source_arg = source.native();
    std::string data_arg = data_directory.native();
    // `posix_spawn` takes non-const `char*` arguments, so each one is held in a local string whose
    // buffer lasts past the call.
    char* argv[] = { tool.data(), command.data(), source_arg.data(), data_arg.data(), nullptr };
    pid_t pid = -1;
    // `posix_spawn` returns an error number rather than setting `errno`, and it does not search
    // `PATH`, so `tool` must be a usable path.
    const int status = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Returns −1 when the spawn failed; callers assert that the pid is positive.
    return status == 0 ? pid : -1;
}

TEST(ImportCrash, AKilledImportNeverLeavesABrokenPackListed)
{
    TempDir data;
    MbtilesContent content;
    // The default tiles are replaced by 256 tiles along one row of zoom 8, which makes the file
    // large enough that an import takes long enough to be killed.
    content.tiles.clear();
    for (int column = 0; column < 256; ++column)
        content.tiles.push_back({ std::int64_t { 8 }, std::int64_t { column }, std::int64_t { 0 }, testing::png_tile(256, 256, 6'000) });
    const auto source = data.path() / "source.mbtiles";
    testing::write_mbtiles(source, content);
    const std::string source_bytes = file_content(source);
    const auto library = open_library(data.path());
    ASSERT_TRUE(library.has_value());

    // Undisturbed imports tell how long an import takes here; the quickest counts, since other
    // work on the machine only ever makes one slower.
    auto import_time = std::chrono::steady_clock::duration::max();
    // Each of these three full imports also leaves a complete pack listed, and those packs are
    // compared in the first round below.
    for (int i = 0; i < 3; ++i) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t pid = start_import(source, data.path());
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        import_time = std::min(import_time, std::chrono::steady_clock::now() - started);
    }

    const auto seed = std::random_device {}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // The delay is drawn between 0 and 125% of the quickest import. For example, a 40 ms import
    // gives delays of up to 50,000 µs, so some kills come after the import has already finished.
    std::uniform_int_distribution<long long> kill_after(0, std::chrono::duration_cast<std::chrono::microseconds>(import_time).count() * 5 / 4);

    const auto deadline = std::chrono::steady_clock::now() + 25s;
    std::set<std::string> checked;
    int killed_midway = 0;
    int rounds = 0;
    // The loop stops after 200 rounds or 25 seconds, whichever comes first.
    for (; rounds < 200 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        const pid_t pid = start_import(source, data.path());
        ASSERT_GT(pid, 0);
        int status = 0;
        std::this_thread::sleep_for(std::chrono::microseconds(kill_after(random)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that finished before the kill exits normally and does not count as killed
        // midway.
        if (WIFSIGNALED(status))
            ++killed_midway;

        const auto packs = list_library(**library);
        ASSERT_TRUE(packs.has_value()) << packs.error();
        for (const auto& pack : *packs) {
            // A listed pack is never changed again, so each is compared once.
            if (!checked.insert(pack.id).second)
                continue;
            const auto pack_file = (*library)->directory() / (pack.id + ".mbtiles");
            ASSERT_EQ(file_content(pack_file), source_bytes) << "round " << rounds << ": " << pack.id;
        }
    }
    // Fewer than 10 kills during a running import would mean the rounds barely tested a crash.
    EXPECT_GE(killed_midway, 10) << "the kills should land during imports";
    std::cout << rounds << " rounds, " << killed_midway << " imports killed midway, import time "
              << std::chrono::duration_cast<std::chrono::milliseconds>(import_time).count() << " ms\n";
}

}
}
