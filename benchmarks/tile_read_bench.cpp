// One tile read as the command does it (catalogue load, guarded connection, query, header check,
// Base64) against a bare SQLite open-and-query of the same tile and against a bare open; and the
// throughput of six callers through the six lanes against one caller.
#include "bench_fixtures.h"
#include "bench_figures.h"

#include "core/async_runtime.h"
#include "pack/tile_lanes.h"
#include "pack/tile_read.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <latch>
#include <memory>

namespace skarvel::bench {
namespace {

// The total per iteration is split evenly among the callers: one caller makes all 1200 calls and
// six callers make 200 each.
constexpr int lane_calls = 1200;

void read_tile(benchmark::State& state)
{
    // Seeded with 1, as in open_and_query, so both benchmarks draw from the same generator
    // sequence on every run.
    std::mt19937 random(1);
    for (auto _ : state) {
        auto tile = pack::read_tile_json(*fixtures().library(), fixtures().random_tile(random));
        // An answer of "null" counts as a failed read here, just as an error does.
        if (!tile || *tile == "null")
            state.SkipWithError("the tile read failed");
        benchmark::DoNotOptimize(tile);
    }
}

void open_and_query(benchmark::State& state)
{
    std::mt19937 random(1);
    const auto file = fixtures().big_pack_file();
    for (auto _ : state) {
        const auto address = fixtures().random_tile(random);
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT tile_data FROM tiles WHERE zoom_level=?1 AND tile_column=?2 AND tile_row=?3 LIMIT 1",
            -1, &query, nullptr);
        sqlite3_bind_int64(query, 1, address.z);
        sqlite3_bind_int64(query, 2, address.x);
        // The row is flipped as y counts: for z = 3 and y = 1 the stored row is 8 - 1 - 1 = 6.
        sqlite3_bind_int64(query, 3, (1 << address.z) - 1 - address.y);
        if (sqlite3_step(query) != SQLITE_ROW)
            state.SkipWithError("the bare query found no tile");
        // The blob pointer is only good until finalize, so it is consumed first.
        benchmark::DoNotOptimize(sqlite3_column_blob(query, 0));
        sqlite3_finalize(query);
        sqlite3_close(db);
    }
}

void open_connection(benchmark::State& state)
{
    const auto file = fixtures().big_pack_file();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        // Only the open and close, the floor under any read that opens its own connection.
        sqlite3_close(db);
    }
}

// `callers` chains of calls, each waiting for its answer before the next, `lane_calls` in all.
void lanes(benchmark::State& state)
{
    const auto callers = static_cast<int>(state.range(0));
    // The runtime and the lanes are built once, outside the timed loop, and serve every iteration.
    AsyncRuntime runtime(2, pack::TileLanes::lane_count);
    pack::TileLanes tile_lanes;
    for (auto _ : state) {
        // Each chain counts down once, when its last call answers, so the wait below returns only
        // after every chain has finished.
        std::latch finished(callers);
        struct Caller {
            std::mt19937 random;
            int remaining;
            std::function<void()> next;
        };
        std::vector<std::unique_ptr<Caller>> chains;
        for (int c = 0; c < callers; ++c) {
            // Each caller gets its own seed, so the six chains read different tiles; the Caller
            // lives behind a unique_ptr so its address, captured below, stays fixed as the vector
            // grows.
            chains.push_back(std::make_unique<Caller>(Caller { std::mt19937(c + 1), lane_calls / callers, {} }));
            Caller& caller = *chains.back();
            caller.next = [&runtime, &tile_lanes, &caller, &finished] {
                tile_lanes.run(
                    runtime,
                    [address = fixtures().random_tile(caller.random)] {
                        return pack::read_tile_json(*fixtures().library(), address);
                    },
                    [&caller, &finished](Result<std::string>) {
                        // Whatever the read answered, the completion starts the chain's next call
                        // until its share is used up.
                        if (--caller.remaining > 0)
                            caller.next();
                        else
                            finished.count_down();
                    },
                    "");
            };
        }
        for (auto& caller : chains)
            caller->next();
        // The chains reference caller and finished, which die at the end of this iteration, so
        // every chain must be done before it ends.
        finished.wait();
    }
    // Counting 1200 items per iteration makes items per second comparable between one and six
    // callers.
    state.SetItemsProcessed(state.iterations() * lane_calls);
}

}

void register_tile_read_benchmarks()
{
    benchmark::RegisterBenchmark("read_tile", read_tile)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("open_and_query", open_and_query)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("open_connection", open_connection)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("lanes/1_caller", lanes)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("lanes/6_callers", lanes)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
    add_ratio("read_tile_vs_open_and_query", "read_tile", "open_and_query");
    add_ratio("read_tile_vs_open_connection", "read_tile", "open_connection");
    // Throughput of six callers over one: the time of one caller over the time of six.
    add_ratio("six_lanes_speedup", "lanes/1_caller", "lanes/6_callers");
}

}
