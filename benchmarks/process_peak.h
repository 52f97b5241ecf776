#pragma once

#include <optional>
#include <string>
#include <vector>

namespace skarvel::bench {

// Runs `command` (standard output discarded) and answers its peak resident memory in MiB, or
// nothing when it could not start or did not end with 0.
//
// The peak is read from the process's own VmHWM while it runs, every few milliseconds. The
// figure wait4() reports is no use here: a child started by posix_spawn carries the benchmark
// process's own peak into its count when it executes the tool.
std::optional<double> run_and_measure_peak_mb(std::vector<std::string> command);

}
