#pragma once

#include "mbtiles_fixture.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace skarvel::packtool::testing {

using pack::testing::Bytes;
using pack::testing::SqlValue;

// The layouts raster packs are found in, beside the plain one the program accepts.
enum class SourceLayout {
    Plain,
    // `tiles` a view over `map` (coordinates and an image key) and `images` (key and bytes), with
    // images shared between addresses.
    ViewOverMapAndImages,
    NoFormatRow,
    NoCoordinateIndex,
    NonUniqueCoordinateIndex,
    NumericMetadata,
    BoundsWithStraySpaces,
};

struct SourceTile {
    std::int64_t zoom;
    std::int64_t column;
    std::int64_t row;
    Bytes data;
};

// What a fixture source pack holds.
struct SourcePack {
    SourceLayout layout = SourceLayout::Plain;
    std::vector<std::pair<SqlValue, SqlValue>> metadata;
    std::vector<SourceTile> tiles;
    bool write_ahead_log = false;
};

// A small PNG pack of a dozen tiles over zoom 2–3 in `layout`, with the metadata rows that
// layout is known for; some tiles share their bytes.
SourcePack sample_pack(SourceLayout layout);

// Writes `pack` as a new database at `file`; a write-ahead-log pack keeps its log mode. Aborts
// on SQL errors, which are faults of the test.
void write_source_pack(const std::filesystem::path& file, const SourcePack& pack);

using TileKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// Every row of `tiles` (table or view) of the database at `file`, read in SQLite's immutable
// form, keyed by zoom, column and row.
std::map<TileKey, Bytes> read_all_tiles(const std::filesystem::path& file);

// The names and bytes of every file in `directory`, to tell whether anything changed there.
std::map<std::string, std::string> directory_snapshot(const std::filesystem::path& directory);

}
