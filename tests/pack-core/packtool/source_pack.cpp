/*
 * Builds fixture source databases in each SourceLayout and reads them back for comparison.
 * sample_pack fills a SourcePack with metadata rows and twelve tiles, and write_source_pack stores
 * it in one transaction: the metadata table first, then the tiles through write_tiles.
 * read_all_tiles reopens a finished file without writing to it and collects every row of `tiles`
 * by its coordinates. directory_snapshot records a directory's files so a test can tell whether
 * anything there changed. Every SQL failure goes to fixture_fault.
 */
#include "source_pack.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace skarvel::packtool::testing {

namespace {

using pack::testing::png_tile;

using pack::testing::bind;
using pack::testing::execute;
using pack::testing::fixture_fault;

// Binds `values` to ?1, ?2, … in order (SQLite numbers parameters from 1, hence i + 1) and steps
// once; anything but SQLITE_DONE is a fixture fault.
void insert(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& values)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        fixture_fault(db, sql);
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(db, statement, int(i + 1), values[i]);
    if (sqlite3_step(statement) != SQLITE_DONE)
        fixture_fault(db, sql);
    sqlite3_finalize(statement);
}

// The metadata table is declared without types in some layouts, so that numbers stay numbers.
std::string metadata_table(SourceLayout layout)
{
    // For example, minzoom 2 stays an integer and version 1.5 a real here, while the text columns
    // of the other layouts would store them as '2' and '1.5'.
    return layout == SourceLayout::NumericMetadata ? "CREATE TABLE metadata (name, value)"
                                                    : "CREATE TABLE metadata (name text, value text)";
}

void write_tiles(sqlite3* db, const SourcePack& pack)
{
    constexpr auto plain_table
        = "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob)";
    switch (pack.layout) {
    case SourceLayout::ViewOverMapAndImages: {
        // The view gives `tiles` the same four columns as the plain table by joining each map row
        // to its image on tile_id; grid_id is always left NULL.
        execute(db, "CREATE TABLE map (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_id TEXT, grid_id TEXT);"
                    "CREATE TABLE images (tile_data blob, tile_id text);"
                    "CREATE UNIQUE INDEX map_index ON map (zoom_level, tile_column, tile_row);"
                    "CREATE UNIQUE INDEX images_id ON images (tile_id);"
                    "CREATE VIEW tiles AS SELECT map.zoom_level AS zoom_level, map.tile_column AS tile_column, "
                    "map.tile_row AS tile_row, images.tile_data AS tile_data FROM map JOIN images ON images.tile_id = map.tile_id;");
        // Maps tile bytes to their image key. The key is built before emplace runs, so it is
        // numbered by the count of keys so far: the first distinct bytes get "image-0", the next
        // "image-1". Repeated bytes such as the sea tile reuse their key, so each distinct image
        // is stored once.
        std::map<Bytes, std::string> keys;
        for (const auto& tile : pack.tiles) {
            auto [key, fresh] = keys.emplace(tile.data, "image-" + std::to_string(keys.size()));
            if (fresh)
                insert(db, "INSERT INTO images VALUES (?1, ?2)", { tile.data, key->second });
            insert(db, "INSERT INTO map VALUES (?1, ?2, ?3, ?4, NULL)", { tile.zoom, tile.column, tile.row, key->second });
        }
        // Returns rather than breaks: these rows are already in map and images, and the insert
        // loop below would target `tiles`, which here is a view SQLite cannot insert into.
        return;
    }
    case SourceLayout::NoCoordinateIndex:
        execute(db, plain_table);
        break;
    case SourceLayout::NonUniqueCoordinateIndex:
        execute(db, std::string(plain_table) + "; CREATE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)");
        break;
    // Plain, NoFormatRow, NumericMetadata and BoundsWithStraySpaces all get a unique coordinate
    // index.
    default:
        execute(db, std::string(plain_table) + "; CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)");
        break;
    }
    for (const auto& tile : pack.tiles)
        insert(db, "INSERT INTO tiles VALUES (?1, ?2, ?3, ?4)", { tile.zoom, tile.column, tile.row, tile.data });
}

}

SourcePack sample_pack(SourceLayout layout)
{
    SourcePack pack;
    pack.layout = layout;
    pack.metadata = { { std::string("name"), std::string("Skjærgården") }, { std::string("format"), std::string("png") } };
    switch (layout) {
    case SourceLayout::ViewOverMapAndImages:
    // These layouts drop the format row set above and keep only the name.
    case SourceLayout::NoFormatRow:
        pack.metadata = { { std::string("name"), std::string("Skjærgården") } };
        break;
    case SourceLayout::NumericMetadata:
        pack.metadata.push_back({ std::string("minzoom"), std::int64_t { 2 } });
        pack.metadata.push_back({ std::string("maxzoom"), std::int64_t { 3 } });
        pack.metadata.push_back({ std::string("version"), 1.5 });
        break;
    case SourceLayout::BoundsWithStraySpaces:
        // Irregular spacing and a trailing comma, as such bounds rows are found.
        pack.metadata.push_back({ std::string("bounds"), std::string(" 4.5  58.1 , 11.2 ,  62.0 ,") });
        break;
    default:
        break;
    }
    // A blank sea tile shared by several addresses, and distinct land tiles.
    const Bytes sea = png_tile(256, 256, 90);
    // Zoom 2, row 1: even columns 0 and 2 share the sea bytes. Zoom 3, row 5: columns 0 to 2 are
    // sea, so five of the twelve tiles share one set of bytes.
    for (std::int64_t column = 0; column < 4; ++column)
        pack.tiles.push_back({ 2, column, 1, column % 2 == 0 ? sea : png_tile(256, 256, 100 + std::size_t(column)) });
    for (std::int64_t column = 0; column < 8; ++column)
        pack.tiles.push_back({ 3, column, 5, column < 3 ? sea : png_tile(256, 256, 200 + std::size_t(column)) });
    return pack;
}

void write_source_pack(const std::filesystem::path& file, const SourcePack& pack)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fixture_fault(db, "open");
    // Set before BEGIN, since SQLite does not switch to WAL inside a transaction.
    if (pack.write_ahead_log)
        execute(db, "PRAGMA journal_mode=WAL");
    execute(db, "BEGIN");
    execute(db, metadata_table(pack.layout));
    for (const auto& [name, value] : pack.metadata)
        insert(db, "INSERT INTO metadata VALUES (?1, ?2)", { name, value });
    write_tiles(db, pack);
    execute(db, "COMMIT");
    sqlite3_close(db);
}

std::map<TileKey, Bytes> read_all_tiles(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    // The absolute path keeps the URI independent of the working directory; immutable=1 has SQLite
    // read without locking or creating files beside the database.
    const std::string uri = "file:" + std::filesystem::absolute(file).native() + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        fixture_fault(db, "open " + file.native());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles", -1, &statement, nullptr)
        != SQLITE_OK)
        fixture_fault(db, "read tiles");
    std::map<TileKey, Bytes> tiles;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 3));
        // A coordinate that appears twice, as the layouts without a unique index allow, keeps the
        // bytes of the row stepped last.
        tiles[{ sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1), sqlite3_column_int64(statement, 2) }]
            = Bytes(bytes, bytes + sqlite3_column_bytes(statement, 3));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return tiles;
}

std::map<std::string, std::string> directory_snapshot(const std::filesystem::path& directory)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::ifstream input(entry.path(), std::ios::binary);
        // Keyed by file name alone and not recursive; an entry that is not a regular file is
        // recorded as "(not a file)", so a new subdirectory still shows as a change.
        files[entry.path().filename().native()]
            = entry.is_regular_file() ? std::string(std::istreambuf_iterator<char>(input), {}) : "(not a file)";
    }
    return files;
}

}
