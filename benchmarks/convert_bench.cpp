// `skarvel-packtool convert` on a pack of a million tiles stored as a view over deduplicated
// `map` and `images` tables (the layout common tile tools write), run as users run it, against
// cp of the same file followed by sync of the copy (the conversion flushes its output too).
// Besides the ratio, the tool's peak resident memory during the conversion.
//
// The pack: three of four addresses show blank sea and share one of 16 small images through the
// view; every fourth address has an image of its own of 4 KiB. About 1.2 GB, written once.
#include "bench_figures.h"
#include "bench_fixtures.h"
#include "child_process.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace skarvel::bench {
namespace {

constexpr std::uint32_t sea_images = 16;
constexpr std::size_t sea_tile_bytes = 256;
constexpr std::size_t chart_tile_bytes = 4096;

[[noreturn]] void fixture_fault(const std::string& what)
{
    std::fprintf(stderr, "bench fixture: %s\n", what.c_str());
    std::exit(1);
}

std::vector<std::uint8_t> png_tile(std::size_t total_bytes, std::uint32_t variant)
{
    std::vector<std::uint8_t> bytes { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R',
        0, 0, 1, 0, 0, 0, 1, 0, 8, 6, 0, 0, 0 };
    bytes.resize(total_bytes, 0x5A);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[40 + i] = static_cast<std::uint8_t>(variant >> (8 * i));
    return bytes;
}

// An image key of the shape tile tools use: 32 hexadecimal digits.
std::string image_key(std::uint32_t variant, bool sea)
{
    char key[40];
    std::snprintf(key, sizeof key, "%08x%08x%08x%08x", sea ? 0x5e5e5e5eu : 0xc4a27u, variant, variant * 2654435761u,
        variant ^ 0x9e3779b9u);
    return key;
}

void execute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fixture_fault(sqlite3_errmsg(db));
}

void write_view_pack(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        fixture_fault("cannot create the view pack");
    execute(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536; BEGIN;"
                "CREATE TABLE map (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_id TEXT, grid_id TEXT);"
                "CREATE TABLE images (tile_data blob, tile_id text);"
                "CREATE TABLE metadata (name text, value text);"
                "CREATE VIEW tiles AS SELECT map.zoom_level AS zoom_level, map.tile_column AS tile_column, "
                "map.tile_row AS tile_row, images.tile_data AS tile_data FROM map JOIN images ON images.tile_id = map.tile_id;"
                "INSERT INTO metadata VALUES ('name', 'Benchmark'), ('minzoom', '10'), ('maxzoom', '10');");
    sqlite3_stmt* image = nullptr;
    sqlite3_stmt* address = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO images VALUES (?1, ?2)", -1, &image, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "INSERT INTO map VALUES (?1, ?2, ?3, ?4, NULL)", -1, &address, nullptr) != SQLITE_OK)
        fixture_fault(sqlite3_errmsg(db));
    const auto add_image = [&](const std::vector<std::uint8_t>& bytes, const std::string& key) {
        sqlite3_bind_blob(image, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        sqlite3_bind_text(image, 2, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(image) != SQLITE_DONE)
            fixture_fault(sqlite3_errmsg(db));
        sqlite3_reset(image);
    };
    for (std::uint32_t sea = 0; sea < sea_images; ++sea)
        add_image(png_tile(sea_tile_bytes, sea), image_key(sea, true));
    // In the order tile tools walk a pyramid: column by column, row by row.
    for (std::uint32_t i = 0; i < million; ++i) {
        const bool sea = i % 4 != 0;
        const std::string key = sea ? image_key(i % sea_images, true) : image_key(i, false);
        if (!sea)
            add_image(png_tile(chart_tile_bytes, i), key);
        sqlite3_bind_int(address, 1, big_pack_zoom);
        sqlite3_bind_int(address, 2, static_cast<int>(i / 1024));
        sqlite3_bind_int(address, 3, static_cast<int>(i % 1024));
        sqlite3_bind_text(address, 4, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(address) != SQLITE_DONE)
            fixture_fault(sqlite3_errmsg(db));
        sqlite3_reset(address);
    }
    sqlite3_finalize(image);
    sqlite3_finalize(address);
    execute(db, "CREATE UNIQUE INDEX map_index ON map (zoom_level, tile_column, tile_row);"
                "CREATE UNIQUE INDEX images_id ON images (tile_id); COMMIT;");
    sqlite3_close(db);
    // On the device before any figure is taken, so that no run pays for writing the source.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        fixture_fault("cannot flush the view pack");
    ::close(fd);
}

const std::filesystem::path& view_pack()
{
    static const std::filesystem::path file = [] {
        const auto path = fixtures().scratch("view-1m.mbtiles");
        std::fprintf(stderr, "bench: writing a view-based pack of a million tiles\n");
        write_view_pack(path);
        return path;
    }();
    return file;
}

double peak_convert_mb = 0;

void convert_1m(benchmark::State& state)
{
    const auto& source = view_pack();
    const auto target = fixtures().scratch("converted.mbtiles");
    for (auto _ : state) {
        const auto peak = run_and_measure_peak_mb({ SKARVEL_PACKTOOL, "convert", source.native(), target.native() });
        if (!peak)
            state.SkipWithError("skarvel-packtool convert failed");
        peak_convert_mb = std::max(peak_convert_mb, peak.value_or(0));
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
    }
}

void cp_and_sync_view_1m(benchmark::State& state)
{
    time_cp_and_sync(state, view_pack(), fixtures().scratch("copied.mbtiles"));
}

}

void register_convert_benchmarks()
{
    // Interleaved, so that neither side always meets the disk right after the other's writes.
    for (int round = 0; round < 3; ++round) {
        benchmark::RegisterBenchmark("convert_1m", convert_1m)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark("cp_and_sync_view_1m", cp_and_sync_view_1m)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    add_ratio("convert_vs_cp", "convert_1m", "cp_and_sync_view_1m");
    add_peak_mb("convert_1m", [] { return peak_convert_mb > 0 ? std::optional<double>(peak_convert_mb) : std::nullopt; });
}

}
