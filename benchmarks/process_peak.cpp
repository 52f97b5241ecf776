/*
 * Starts the command with posix_spawnp and then polls it: each pass reads the child's VmHWM from
 * /proc, keeps the largest seen, and reaps with a non-blocking waitpid, sleeping 2 ms between
 * passes.
 */
#include "process_peak.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace skarvel::bench {

namespace {

// VmHWM of a running process in KiB; nothing once it has ended.
std::optional<long> peak_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value follows padded with spaces and ends in "kB"; std::stol skips the leading
        // spaces and stops at the unit.
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return std::nullopt;
}

}

std::optional<double> run_and_measure_peak_mb(std::vector<std::string> command)
{
    std::vector<char*> argv;
    for (auto& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;

    long peak = 0;
    int status = 0;
    while (true) {
        // Sampled before waitpid, because once the child is reaped its /proc entry is gone.
        if (const auto now = peak_kib(pid))
            peak = std::max(peak, *now);
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A zero peak means no sample was ever read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak == 0)
        return std::nullopt;
    // KiB to MiB, for example 204800 KiB gives 200.0.
    return static_cast<double>(peak) / 1024.0;
}

}
