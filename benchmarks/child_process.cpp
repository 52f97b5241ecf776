/*
 * Starts external commands with posix_spawnp and their standard output sent to /dev/null, either
 * just waiting for the exit code or polling the child's VmHWM every 2 ms until it is reaped.
 * time_cp_and_sync uses run_quietly to time the cp-then-sync baseline.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <utility>

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace skarvel::bench {

namespace {

// VmHWM of a running process in KiB; nothing once it has ended.
std::optional<long> peak_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return std::nullopt;
}

// Starts `command` with its standard output on /dev/null.
std::optional<pid_t> spawn_quietly(std::vector<std::string> command)
{
    std::vector<char*> argv;
    for (auto& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 is replaced; standard error stays shared with the benchmark.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0]; argv points into command, which stays alive until
    // the call returns.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    return pid;
}

}

bool run_quietly(std::vector<std::string> command)
{
    const auto pid = spawn_quietly(std::move(command));
    int status = 0;
    return pid && ::waitpid(*pid, &status, 0) == *pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<double> run_and_measure_peak_mb(std::vector<std::string> command)
{
    const auto pid = spawn_quietly(std::move(command));
    if (!pid)
        return std::nullopt;

    long peak = 0;
    int status = 0;
    while (true) {
        if (const auto now = peak_kib(*pid))
            peak = std::max(peak, *now);
        const pid_t ended = ::waitpid(*pid, &status, WNOHANG);
        if (ended == *pid)
            break;
        // A waitpid error gives up without a figure.
        if (ended < 0)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak == 0)
        return std::nullopt;
    // KiB to MiB: a peak of 51200 KiB gives 50.0.
    return static_cast<double>(peak) / 1024.0;
}

void time_cp_and_sync(benchmark::State& state, const std::filesystem::path& source, const std::filesystem::path& target)
{
    for (auto _ : state) {
        if (!run_quietly({ "cp", source.native(), target.native() }) || !run_quietly({ "sync", target.native() }))
            state.SkipWithError("cp or sync failed");
        // Removing the copy is left out of the timing, so only cp and sync are measured.
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
    }
}

}
