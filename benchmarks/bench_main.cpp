// Runs the chart-pack benchmarks on fixtures made for the run, then prints one line per figure:
// "RATIO <name> <value>" and "PEAK_MB <name> <value>".
#include "bench_figures.h"
#include "bench_fixtures.h"
#include "child_process.h"

#include <benchmark/benchmark.h>


#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skarvel::bench {

namespace {

struct Ratio {
    std::string name;
    std::string numerator;
    std::string denominator;
};

std::vector<Ratio>& ratios()
{
    static std::vector<Ratio> declared;
    return declared;
}

struct Peak {
    std::string name;
    std::function<std::optional<double>()> value;
};

std::vector<Peak>& peaks()
{
    static std::vector<Peak> declared;
    return declared;
}

// Shows the usual console table and keeps each run's time per iteration. A benchmark registered
// several times (the interleaved disk benchmarks) counts by the median of its runs, so that one
// run disturbed by other work on the machine does not decide the figure.
class FigureCollector : public benchmark::ConsoleReporter {
public:
    // Without colour codes, which would otherwise run into the summary lines printed after it.
    FigureCollector()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            seconds_[run.run_name.function_name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
        }
    }

    std::optional<double> median_seconds(const std::string& name) const
    {
        const auto found = seconds_.find(name);
        if (found == seconds_.end() || found->second.empty())
            return std::nullopt;
        auto times = found->second;
        std::ranges::sort(times);
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

// Peak resident memory of `skarvel-packtool validate` on the million-tile pack, in MiB.
std::optional<double> validate_peak_mb()
{
    return run_and_measure_peak_mb({ SKARVEL_PACKTOOL, "validate", fixtures().big_pack_file().native() });
}

}

void add_ratio(std::string name, std::string numerator, std::string denominator)
{
    ratios().push_back({ std::move(name), std::move(numerator), std::move(denominator) });
}

void add_peak_mb(std::string name, std::function<std::optional<double>()> peak)
{
    peaks().push_back({ std::move(name), std::move(peak) });
}

}

int main(int argc, char** argv)
{
    using namespace skarvel::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    make_fixtures();
    register_validate_benchmarks();
    register_parallel_cpu_benchmarks();
    register_tile_read_benchmarks();
    register_import_benchmarks();
    register_convert_benchmarks();
    FigureCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::vector<std::string> figures;
    for (const auto& ratio : ratios()) {
        const auto numerator = collector.median_seconds(ratio.numerator);
        const auto denominator = collector.median_seconds(ratio.denominator);
        if (numerator && denominator && *denominator > 0) {
            char line[160];
            std::snprintf(line, sizeof line, "RATIO %s %.3f", ratio.name.c_str(), *numerator / *denominator);
            figures.emplace_back(line);
        }
    }
    if (const auto peak = validate_peak_mb()) {
        char line[160];
        std::snprintf(line, sizeof line, "PEAK_MB validate_1m %.1f", *peak);
        figures.emplace_back(line);
    }
    for (const auto& peak : peaks()) {
        if (const auto value = peak.value()) {
            char line[160];
            std::snprintf(line, sizeof line, "PEAK_MB %s %.1f", peak.name.c_str(), *value);
            figures.emplace_back(line);
        }
    }
    remove_fixtures();
    benchmark::Shutdown();

    std::fflush(stdout);
    for (const auto& figure : figures)
        std::printf("%s\n", figure.c_str());
    return 0;
}
