#pragma once

#include <functional>
#include <optional>
#include <string>

namespace skarvel::bench {

// Declares the figure `name` = real time per iteration of benchmark `numerator` over that of
// `denominator` (the median where one is registered several times); printed as
// "RATIO <name> <value>" when both ran.
void add_ratio(std::string name, std::string numerator, std::string denominator);

// Declares the figure "PEAK_MB <name> <value>", read from `peak` once every benchmark has run
// (nothing is printed when it answers nothing).
void add_peak_mb(std::string name, std::function<std::optional<double>()> peak);

void register_validate_benchmarks();
void register_tile_read_benchmarks();
void register_import_benchmarks();
void register_parallel_cpu_benchmarks();
void register_convert_benchmarks();

}
