/*
 * Builds one temporary directory per run holding a chart-pack library with a single validated pack
 * of a million tiles, plus a 1 GiB file made only on first request. make_fixtures constructs the
 * one BenchFixtures kept by instance(), fixtures() hands it to the benchmarks, and remove_fixtures
 * destroys it, which deletes the whole directory. Any failure while building ends the process with
 * status 1 through fixture_fault.
 */
#include "bench_fixtures.h"

#include "pack/pack_json.h"
#include "pack/validate_pack.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace skarvel::bench {

namespace {

[[noreturn]] void fixture_fault(const std::string& what)
{
    std::fprintf(stderr, "bench fixture: %s\n", what.c_str());
    std::exit(1);
}

void execute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fixture_fault(sqlite3_errmsg(db));
}

// The fixed header bytes are padded with 0x5A up to total_bytes; a total_bytes below the header's
// length would cut the header short.
std::vector<std::uint8_t> png_tile(std::size_t total_bytes)
{
    std::vector<std::uint8_t> bytes { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R',
        0, 0, 1, 0, 0, 0, 1, 0, 8, 6, 0, 0, 0 };
    bytes.resize(total_bytes, 0x5A);
    return bytes;
}

// A million tiles of zoom 10 in TMS rows 0–976, written in one transaction.
void write_big_pack(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        fixture_fault("cannot create the big pack");
    // Journaling and syncing are off and everything runs in one transaction, so the million
    // inserts are not flushed row by row.
    execute(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                "CREATE TABLE metadata (name text, value text);"
                "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob);"
                "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);"
                "INSERT INTO metadata VALUES ('name', 'Benchmark'), ('format', 'png'), ('scheme', 'tms');");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?1, ?2, ?3, ?4)", -1, &insert, nullptr) != SQLITE_OK)
        fixture_fault(sqlite3_errmsg(db));
    auto tile = png_tile(big_pack_tile_bytes);
    // Tile i goes to column i % 1024 and stored row i / 1024, so rows 0–975 are full and row 976
    // holds columns 0–575 (i = 999999 is column 575).
    for (std::uint32_t i = 0; i < million; ++i) {
        // Vary the bytes after the header so the pages are not all alike.
        tile[40] = static_cast<std::uint8_t>(i);
        tile[41] = static_cast<std::uint8_t>(i >> 8);
        sqlite3_bind_int(insert, 1, big_pack_zoom);
        sqlite3_bind_int(insert, 2, static_cast<int>(i % 1024));
        sqlite3_bind_int(insert, 3, static_cast<int>(i / 1024));
        // SQLITE_STATIC holds because tile outlives each step and is only changed again after the
        // reset.
        sqlite3_bind_blob(insert, 4, tile.data(), static_cast<int>(tile.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            fixture_fault(sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    execute(db, "COMMIT");
    sqlite3_close(db);
}

std::unique_ptr<BenchFixtures>& instance()
{
    // Because the pointer starts empty, fixtures() may only be called after make_fixtures and
    // before remove_fixtures.
    static std::unique_ptr<BenchFixtures> fixtures;
    return fixtures;
}

}

BenchFixtures::BenchFixtures()
{
    // mkdtemp replaces the XXXXXX inside the string's own buffer, so pattern names the created
    // directory afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "skarvel-bench-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr)
        fixture_fault("cannot make a temporary directory");
    root_ = pattern;

    auto library = pack::open_library(root_ / "data");
    if (!library)
        fixture_fault(library.error());
    library_ = *library;

    const std::string id = "0b6c1f7e-3c9a-4d2b-8e1f-5a6b7c8d9e0f";
    const auto file = library_->directory() / (id + ".mbtiles");
    std::fprintf(stderr, "bench: writing a pack of a million tiles\n");
    write_big_pack(file);
    // The pack is validated against its id and on-disk size, and its JSON is then written beside
    // the .mbtiles in the library directory.
    auto validated = pack::validate_pack(file, id, std::filesystem::file_size(file));
    if (!validated)
        fixture_fault(validated.error());
    big_pack_ = *validated;
    std::ofstream(library_->directory() / (id + ".json"), std::ios::binary) << pack::pack_to_json(big_pack_);
}

BenchFixtures::~BenchFixtures()
{
    std::error_code ignored;
    // Errors go into ignored, so the destructor never throws.
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path BenchFixtures::big_pack_file() const
{
    return library_->directory() / (big_pack_.id + ".mbtiles");
}

pack::TileAddress BenchFixtures::random_tile(std::mt19937& random) const
{
    // Indices match write_big_pack, and the stored TMS row is flipped: i = 5000 gives column 904,
    // stored row 4 and returned row 1023 − 4 = 1019.
    std::uniform_int_distribution<std::uint32_t> index(0, million - 1);
    const std::uint32_t i = index(random);
    const std::uint32_t stored_row = i / 1024;
    return { big_pack_.id, big_pack_zoom, i % 1024, (1u << big_pack_zoom) - 1 - stored_row };
}

const std::filesystem::path& BenchFixtures::gigabyte_file()
{
    // An empty path means the file is not made yet; later calls return it without writing again.
    if (!gigabyte_file_.empty())
        return gigabyte_file_;
    gigabyte_file_ = root_ / "gigabyte.mbtiles";
    std::fprintf(stderr, "bench: writing a 1 GiB file\n");
    std::ofstream out(gigabyte_file_, std::ios::binary);
    std::vector<std::uint64_t> block(1 << 17);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    // Blocks of 1 MiB (2^17 eight-byte words), 1024 in all; each word is the next value of a
    // shift-and-xor sequence carried on across blocks.
    for (std::size_t written = 0; written < (std::size_t { 1 } << 30); written += block.size() * 8) {
        for (auto& word : block) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            word = state;
        }
        if (written == 0)
            std::memcpy(block.data(), "SQLite format 3", 16);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
    if (!out.flush())
        fixture_fault("cannot write the 1 GiB file");
    out.close();
    // On the device before any figure is taken, so that no run pays for writing the source.
    const int fd = ::open(gigabyte_file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        fixture_fault("cannot flush the 1 GiB file");
    ::close(fd);
    return gigabyte_file_;
}

BenchFixtures& fixtures()
{
    return *instance();
}

void make_fixtures()
{
    instance() = std::make_unique<BenchFixtures>();
}

void remove_fixtures()
{
    instance().reset();
}

}
