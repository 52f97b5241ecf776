// Validating a pack of a million tiles against the least any reader must do: one bare SQLite
// scan reading the same columns and blobs.
#include "bench_fixtures.h"
#include "bench_figures.h"

#include "pack/validate_pack.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace skarvel::bench {
namespace {

void validate_1m(benchmark::State& state)
{
    // The path is fetched once, outside the timed loop.
    const auto file = fixtures().big_pack_file();
    for (auto _ : state) {
        // Validated against the fixture's known id and byte size; any failure skips the benchmark
        // with its own message.
        auto pack = pack::validate_pack(file, fixtures().big_pack().id, fixtures().big_pack().bytes);
        if (!pack)
            state.SkipWithError(pack.error().c_str());
        benchmark::DoNotOptimize(pack);
    }
}

void bare_scan_1m(benchmark::State& state)
{
    const auto file = fixtures().big_pack_file();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* scan = nullptr;
        sqlite3_prepare_v2(db, "SELECT zoom_level,tile_column,tile_row,tile_data FROM tiles", -1, &scan, nullptr);
        std::uint64_t checksum = 0;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(scan, 3));
            // Summing every column, the blob length and the blob's first byte forces the scan to
            // touch each value and blob; an empty blob adds 0.
            checksum += static_cast<std::uint64_t>(sqlite3_column_int64(scan, 0) + sqlite3_column_int64(scan, 1)
                + sqlite3_column_int64(scan, 2) + sqlite3_column_bytes(scan, 3) + (blob != nullptr ? blob[0] : 0));
        }
        sqlite3_finalize(scan);
        sqlite3_close(db);
        benchmark::DoNotOptimize(checksum);
    }
}

}

void register_validate_benchmarks()
{
    // Each timed pass goes through a million rows, so both benchmarks use a fixed three
    // iterations.
    benchmark::RegisterBenchmark("validate_1m", validate_1m)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("bare_scan_1m", bare_scan_1m)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    // A ratio of 1.0 would mean validation costs no more than the bare scan.
    add_ratio("validate_vs_scan", "validate_1m", "bare_scan_1m");
}

}
