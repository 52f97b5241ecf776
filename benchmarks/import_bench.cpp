// The import's copy of a 1 GiB file into the library, flushed to the storage device (the
// validation left out), against cp followed by sync of the copy.
#include "bench_figures.h"
#include "bench_fixtures.h"
#include "child_process.h"

#include "pack/copy_and_commit.h"

#include <benchmark/benchmark.h>

namespace skarvel::bench {
namespace {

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
    time_cp_and_sync(state, fixtures().gigabyte_file(), fixtures().library()->directory() / "bench.cp");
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
