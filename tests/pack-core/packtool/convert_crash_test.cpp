// Kills `skarvel-packtool convert` at random moments, many times, and checks after each kill that
// the output name holds either nothing or a pack the program accepts with every source tile.

#include "pack/validate_pack.h"
#include "source_pack.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

extern char** environ;

namespace skarvel::packtool {
namespace {

using namespace std::chrono_literals;
using pack::testing::png_tile;
using pack::testing::TempDir;

pid_t start_convert(const std::filesystem::path& source, const std::filesystem::path& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string tool = SKARVEL_PACKTOOL;
    std::vector<std::string> words { tool, "convert", "--force", source.native(), output.native() };
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int status = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? pid : -1;
}

TEST(ConvertCrash, AKilledConversionNeverLeavesARefusedPackAtTheOutput)
{
    TempDir directory;
    testing::SourcePack pack;
    pack.layout = testing::SourceLayout::ViewOverMapAndImages;
    pack.metadata = { { std::string("name"), std::string("Krasjtest") } };
    for (std::int64_t i = 0; i < 2048; ++i)
        pack.tiles.push_back({ 6, i % 64, i / 64, png_tile(256, 256, 1'500 + std::size_t(i % 7) * 100) });
    const auto source = directory.path() / "kilde.mbtiles";
    const auto output = directory.path() / "ny.mbtiles";
    testing::write_source_pack(source, pack);
    const auto source_tiles = testing::read_all_tiles(source);

    // Undisturbed runs tell how long a conversion takes here; the quickest counts.
    auto convert_time = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        std::filesystem::remove(output);
        const auto started = std::chrono::steady_clock::now();
        const pid_t pid = start_convert(source, output);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        convert_time = std::min(convert_time, std::chrono::steady_clock::now() - started);
    }
    std::filesystem::remove(output);

    const auto seed = std::random_device {}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> kill_after(
        0, std::chrono::duration_cast<std::chrono::microseconds>(convert_time).count() * 2);

    const auto deadline = std::chrono::steady_clock::now() + 25s;
    int killed_midway = 0;
    int outputs_checked = 0;
    int rounds = 0;
    std::filesystem::file_time_type last_checked {};
    for (; rounds < 200 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        const pid_t pid = start_convert(source, output);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(kill_after(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status))
            ++killed_midway;
        // A killed conversion leaves its pending file under its own hidden name; only the
        // person who started it can know that it is stale. Cleared so the directory stays small.
        for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
            if (entry.path().filename().native().starts_with(".ny.mbtiles."))
                std::filesystem::remove(entry.path());
        }

        if (!std::filesystem::exists(output))
            continue;
        // A pack that was placed is never written again, so each new one is checked once.
        const auto written = std::filesystem::last_write_time(output);
        if (written == last_checked)
            continue;
        last_checked = written;
        ++outputs_checked;
        const auto accepted = pack::validate_pack(output, "id", std::filesystem::file_size(output));
        ASSERT_TRUE(accepted.has_value()) << "round " << rounds << ": " << accepted.error();
        ASSERT_EQ(testing::read_all_tiles(output), source_tiles) << "round " << rounds;
    }
    EXPECT_GE(killed_midway, 10) << "the kills should land during conversions";
    std::cout << rounds << " rounds, " << killed_midway << " conversions killed midway, " << outputs_checked
              << " outputs checked, conversion time "
              << std::chrono::duration_cast<std::chrono::milliseconds>(convert_time).count() << " ms\n";
}

}
}
