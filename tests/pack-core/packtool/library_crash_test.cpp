// Kills the program's converting import and its removal of a pack (`skarvel-packtool import` and
// `remove`, the same code) at random moments, many times, and checks after each kill that the
// library lists only whole packs, and that a removal cut short leaves no pack half there.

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
#include <thread>

extern char** environ;

namespace skarvel::packtool {
namespace {

using namespace std::chrono_literals;
using pack::testing::png_tile;
using pack::testing::TempDir;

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
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string tool = SKARVEL_PACKTOOL;
    arguments.insert(arguments.begin(), tool);
    std::vector<char*> argv;
    for (auto& word : arguments)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int status = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? pid : -1;
}

// Runs the tool to its end; answers whether it succeeded.
bool run_tool(std::vector<std::string> arguments)
{
    const pid_t pid = start_tool(std::move(arguments));
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The quickest of three undisturbed runs, each with the arguments `prepare` answers: other work
// on the machine only ever makes one slower.
std::chrono::microseconds quickest_run(const std::function<std::vector<std::string>()>& prepare)
{
    auto quickest = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 3; ++i) {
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
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long long>(0, longest.count())(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return WIFSIGNALED(status);
}

TEST(LibraryCrash, AKilledConvertingImportNeverLeavesABrokenPackListed)
{
    TempDir directory;
    testing::SourcePack pack;
    pack.layout = testing::SourceLayout::ViewOverMapAndImages;
    pack.metadata = { { std::string("name"), std::string("Krasjtest") } };
    for (std::int64_t i = 0; i < 2048; ++i)
        pack.tiles.push_back({ 6, i % 64, i / 64, png_tile(256, 256, 1'500 + std::size_t(i % 7) * 100) });
    const auto source = directory.path() / "kilde.mbtiles";
    testing::write_source_pack(source, pack);
    const auto source_tiles = testing::read_all_tiles(source);
    const auto library = pack::open_library(directory.path());
    ASSERT_TRUE(library.has_value());
    const std::vector<std::string> import { "import", source.native(), directory.path().native() };
    // Each round starts from an empty library, so that every import converts and places anew
    // instead of finding the pack there already.
    const auto empty_library = [&] {
        for (const auto& entry : std::filesystem::directory_iterator((*library)->directory()))
            std::filesystem::remove(entry.path());
    };
    const auto import_time = quickest_run([&] {
        empty_library();
        return import;
    });

    const auto seed = std::random_device {}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const auto deadline = std::chrono::steady_clock::now() + 25s;
    int killed_midway = 0;
    int packs_checked = 0;
    int rounds = 0;
    for (; rounds < 200 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        empty_library();
        killed_midway += kill_midway(import, import_time * 5 / 4, random);
        const auto packs = pack::list_library(**library);
        ASSERT_TRUE(packs.has_value()) << packs.error();
        ASSERT_LE(packs->size(), 1u);
        for (const auto& listed : *packs) {
            ++packs_checked;
            const auto file = (*library)->directory() / (listed.id + ".mbtiles");
            ASSERT_EQ(testing::read_all_tiles(file), source_tiles) << "round " << rounds;
        }
    }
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
    const auto source_bytes = file_content(source);
    const auto library = pack::open_library(directory.path());
    ASSERT_TRUE(library.has_value());
    std::string id;
    const auto import_again = [&] {
        const auto imported = pack::import_file(**library, source);
        EXPECT_TRUE(imported.has_value()) << imported.error();
        id = imported ? imported->pack.id : "";
        return std::vector<std::string> { "remove", directory.path().native(), id };
    };
    const auto remove_time = quickest_run(import_again);

    const auto seed = std::random_device {}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    int killed_midway = 0;
    int removed = 0;
    int rounds = 0;
    for (; rounds < 300 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        killed_midway += kill_midway(import_again(), remove_time * 2, random);
        const auto packs = pack::list_library(**library);
        ASSERT_TRUE(packs.has_value()) << packs.error();
        if (!packs->empty()) {
            ASSERT_EQ(packs->size(), 1u);
            ASSERT_EQ(file_content((*library)->directory() / (id + ".mbtiles")), source_bytes) << "round " << rounds;
            ASSERT_TRUE(pack::remove_pack(**library, id).has_value());
            continue;
        }
        ++removed;
        // A removal cut short between its two steps leaves the pack file unlisted; removing
        // again clears it.
        if (std::filesystem::exists((*library)->directory() / (id + ".mbtiles"))) {
            ASSERT_TRUE(pack::remove_pack(**library, id).has_value()) << "round " << rounds;
        }
        ASSERT_TRUE(std::filesystem::is_empty((*library)->directory())) << "round " << rounds;
    }
    EXPECT_GE(killed_midway, 10) << "the kills should land during removals";
    EXPECT_GE(removed, 1) << "some removals should finish before their kill";
    std::cout << rounds << " rounds, " << killed_midway << " removals killed midway, " << removed << " removed\n";
}

}
}
