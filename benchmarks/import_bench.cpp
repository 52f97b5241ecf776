// The import's copy of a 1 GiB file into the library, flushed to the storage device (the
// validation left out), against cp followed by sync of the copy.
#include "bench_fixtures.h"
#include "bench_figures.h"

#include "mbtiles/copy_and_commit.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace skarvel::bench {
namespace {

bool run(std::vector<std::string> command)
{
    std::vector<char*> argv;
    for (auto& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void import_copy_1g(benchmark::State& state)
{
    const auto& source = fixtures().gigabyte_file();
    const auto size = std::filesystem::file_size(source);
    const auto pending = fixtures().library()->directory() / "bench.pending";
    for (auto _ : state) {
        const auto copied = pack::copy_into_pending(source, size, pending);
        if (!copied)
            state.SkipWithError(copied.error().c_str());
        state.PauseTiming();
        std::filesystem::remove(pending);
        state.ResumeTiming();
    }
}

void cp_and_sync_1g(benchmark::State& state)
{
    const auto& source = fixtures().gigabyte_file();
    const auto target = fixtures().library()->directory() / "bench.cp";
    for (auto _ : state) {
        if (!run({ "cp", source.native(), target.native() }) || !run({ "sync", target.native() }))
            state.SkipWithError("cp or sync failed");
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
    }
}

}

void register_import_benchmarks()
{
    // Interleaved, so that neither side always meets the disk right after the other's writes.
    for (int round = 0; round < 4; ++round) {
        benchmark::RegisterBenchmark("import_copy_1g", import_copy_1g)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark("cp_and_sync_1g", cp_and_sync_1g)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    }
    add_ratio("import_vs_cp", "import_copy_1g", "cp_and_sync_1g");
}

}
