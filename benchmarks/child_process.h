#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skarvel::bench {

// Runs `command` with its standard output discarded; answers whether it ended with 0.
bool run_quietly(std::vector<std::string> command);

// Runs `command` (standard output discarded) and answers its peak resident memory in MiB, or
// nothing when it could not start or did not end with 0.
//
// The peak is read from the process's own VmHWM while it runs, every few milliseconds. The
// figure wait4() reports is no use here: a child started by posix_spawn carries the benchmark
// process's own peak into its count when it executes the tool.
std::optional<double> run_and_measure_peak_mb(std::vector<std::string> command);

// The baseline of the copying benchmarks: `cp` of `source` to `target`, then `sync` of the copy,
// once per iteration; the copy is removed outside the timing.
void time_cp_and_sync(benchmark::State& state, const std::filesystem::path& source, const std::filesystem::path& target);

}
