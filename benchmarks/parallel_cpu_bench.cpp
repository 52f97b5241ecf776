// How much two threads of plain arithmetic gain over one on this machine right now: the ceiling
// for any parallel figure, such as the speedup of the six tile-read lanes.
#include "bench_figures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

namespace skarvel::bench {
namespace {

constexpr long total_steps = 100'000'000;

void arithmetic(benchmark::State& state)
{
    const auto threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([threads] {
                double sum = 0;
                for (long i = 0; i < total_steps / threads; ++i)
                    sum += std::sqrt(static_cast<double>(i));
                benchmark::DoNotOptimize(sum);
            });
        }
        for (auto& worker : workers)
            worker.join();
    }
}

}

void register_parallel_cpu_benchmarks()
{
    benchmark::RegisterBenchmark("arithmetic/1_thread", arithmetic)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("arithmetic/2_threads", arithmetic)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
    add_ratio("two_thread_cpu_speedup", "arithmetic/1_thread", "arithmetic/2_threads");
}

}
