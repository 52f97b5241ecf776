#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace skarvel::pack::testing {

using Bytes = std::vector<std::uint8_t>;

// A value as SQLite stores it; a std::string is text, Bytes a blob.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, Bytes>;

// A PNG header (signature and IHDR) of the given size, padded with zeros to `total_bytes`.
Bytes png_tile(std::uint32_t width = 256, std::uint32_t height = 256, std::size_t total_bytes = 64);

// A JPEG start: SOI, an APP0 segment, then a frame header with `frame_marker` (C0 baseline, C2
// progressive …), padded to `total_bytes`.
Bytes jpeg_tile(std::uint32_t width = 256, std::uint32_t height = 256, std::uint8_t frame_marker = 0xC0,
    std::size_t total_bytes = 64);

struct TileRow {
    SqlValue zoom;
    SqlValue column;
    SqlValue row;
    SqlValue data;
};

// What a fixture pack holds. The defaults make a small valid PNG pack with one zoom-0 tile.
struct MbtilesContent {
    std::string metadata_table = "CREATE TABLE metadata (name text, value text)";
    std::string tiles_table
        = "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob)";
    // Runs after both tables exist and before the rows go in.
    std::vector<std::string> extra_sql {
        "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)"
    };
    std::vector<std::pair<SqlValue, SqlValue>> metadata {
        { std::string("name"), std::string("Testkart") },
        { std::string("format"), std::string("png") },
    };
    std::vector<TileRow> tiles { { std::int64_t { 0 }, std::int64_t { 0 }, std::int64_t { 0 }, png_tile() } };
    // Where the tile rows go (a pack whose "tiles" is a view stores them elsewhere).
    std::string tiles_insert_target = "tiles";
    // Leaves the database in write-ahead-log mode.
    bool write_ahead_log = false;
};

// SQL steps of fixture writers. A failure is a fault of the test itself: each reports what failed
// on standard error and aborts the test program.
[[noreturn]] void fixture_fault(sqlite3* db, std::string_view what);
void execute(sqlite3* db, const std::string& sql);
void bind(sqlite3* db, sqlite3_stmt* statement, int index, const SqlValue& value);

// Writes the pack as a new SQLite database at `file`. Aborts the test program on SQL errors,
// which are faults of the test itself.
void write_mbtiles(const std::filesystem::path& file, const MbtilesContent& content);

// Sets `name` in the metadata of `content`, replacing an entry of that name.
void set_metadata(MbtilesContent& content, const std::string& name, SqlValue value);

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}
