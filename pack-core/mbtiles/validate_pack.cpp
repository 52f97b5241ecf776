/*
 * Checks an MBTiles file and builds its Pack when every step passes. validate_pack opens the
 * database, makes sure metadata and tiles are ordinary tables, reads and limits the metadata, and
 * takes the tile format and row order from it. It then requires a unique full coordinate index on
 * tiles and scans every tile for valid coordinates and images of the declared format. The first
 * failing step ends the run with its error. Zoom range and bounds come from the scan, a parsable
 * "bounds" entry replaces the scanned bounds, and name and attribution are cleaned metadata
 * values.
 */
#include "mbtiles/validate_pack.h"

#include "mbtiles/bounds.h"
#include "mbtiles/clean_text.h"
#include "mbtiles/pack_db.h"
#include "mbtiles/sniff_tile.h"
#include "mbtiles/sql_statement.h"
#include "mbtiles/tile_address.h"
#include "core/unicode_text.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace skarvel::pack {

namespace {

using Metadata = std::map<std::string, std::string, std::less<>>;

constexpr std::size_t max_metadata_entries = 64;
constexpr std::size_t max_metadata_name_bytes = 128;
constexpr std::size_t max_metadata_value_bytes = 8'192;
constexpr std::size_t max_name_characters = 160;
constexpr std::size_t max_attribution_characters = 2'048;
constexpr std::string_view default_pack_name = "Mitt offlinekart";

Result<void> check_ordinary_table(sqlite3* db, std::string_view table)
{
    static constexpr auto not_ordinary = "MBTiles må inneholde vanlige metadata- og tiles-tabeller.";
    static constexpr auto broken = "Kartpakken har ugyldig tabellstruktur.";
    // The stored CREATE statement is read from sqlite_schema. No row means there is no table of
    // that name, for instance only a view.
    auto statement = SqlStatement::prepare(db, "SELECT sql FROM sqlite_schema WHERE type='table' AND name=?1");
    if (!statement || !statement->bind_text(1, table))
        return failure(broken);
    const int status = statement->step();
    if (status == SQLITE_DONE)
        return failure(not_ordinary);
    if (status != SQLITE_ROW || statement->column_type(0) != SQLITE_TEXT)
        return failure(broken);
    const auto creation = statement->column_text(0);
    if (!creation)
        return failure(broken);
    std::string upper(*creation);
    // SQLite lists virtual tables with type 'table', so only their CREATE VIRTUAL TABLE text tells
    // them apart. Upper-casing ASCII letters makes the search case-insensitive.
    std::ranges::transform(upper, upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    if (upper.find("VIRTUAL TABLE") != std::string::npos)
        return failure(not_ordinary);
    return {};
}

Result<Metadata> read_metadata(sqlite3* db)
{
    static constexpr auto unreadable = "Kartinformasjonen kunne ikke leses.";
    // One row more than the 64 allowed is fetched, so an oversized table is noticed instead of
    // being silently cut off.
    auto statement = SqlStatement::prepare(db, "SELECT name,value FROM metadata LIMIT 65");
    if (!statement)
        return failure(unreadable);
    Metadata metadata;
    while (true) {
        const int status = statement->step();
        if (status == SQLITE_DONE)
            return metadata;
        if (status != SQLITE_ROW)
            return failure(unreadable);
        // metadata.size() counts rows already accepted, so the 65th row fails here.
        if (metadata.size() >= max_metadata_entries)
            return failure("Kartpakken har for mye metadata.");

        std::optional<std::string_view> name;
        std::optional<std::string_view> value;
        // Only TEXT values are accepted. A NULL, numeric or blob name or value leaves its optional
        // empty and fails below.
        if (statement->column_type(0) == SQLITE_TEXT)
            name = statement->column_text(0);
        if (statement->column_type(1) == SQLITE_TEXT)
            value = statement->column_text(1);
        if (!name || !value || !is_valid_utf8(*name) || !is_valid_utf8(*value))
            return failure("Ugyldig kartinformasjon.");
        // A repeated name is refused outright instead of keeping either value.
        if (name->size() > max_metadata_name_bytes || value->size() > max_metadata_value_bytes
            || metadata.contains(*name))
            return failure("Ugyldig eller duplisert kartinformasjon.");
        metadata.emplace(std::string(*name), std::string(*value));
    }
}

std::optional<std::string_view> lookup(const Metadata& metadata, std::string_view name)
{
    const auto entry = metadata.find(name);
    if (entry == metadata.end())
        return std::nullopt;
    return entry->second;
}

Result<TileFormat> read_format(const Metadata& metadata)
{
    if (const auto value = lookup(metadata, "format")) {
        std::string format(trim_unicode_white_space(*value));
        // Trimming Unicode white space and lower-casing ASCII letters lets " PNG " and "JPEG"
        // through. A missing format or any other value, such as "pbf", gets the same failure.
        std::ranges::transform(format, format.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (format == "png")
            return TileFormat::png;
        if (format == "jpg" || format == "jpeg")
            return TileFormat::jpg;
    }
    return failure("Bare rasterkart i PNG eller JPEG støttes. Velg en raster-MBTiles-pakke.");
}

Result<void> check_row_order(const Metadata& metadata)
{
    const auto scheme = lookup(metadata, "scheme");
    // A missing "scheme" counts as TMS. The comparison is exact, so "xyz" and also "TMS" are
    // refused.
    if (scheme && *scheme != "tms")
        return failure("Kartpakken må bruke MBTiles sin TMS-flisrekkefølge.");
    return {};
}

// Whether `index` covers exactly the three tile coordinates, in any order.
Result<bool> is_coordinate_index(sqlite3* db, std::string_view index)
{
    static constexpr auto invalid = "Ugyldig flisindeks.";
    // LIMIT 4 suffices, because a fourth column already makes the list unequal to the three names.
    auto statement = SqlStatement::prepare(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno LIMIT 4");
    if (!statement || !statement->bind_text(1, index))
        return failure(invalid);
    std::vector<std::string> columns;
    while (true) {
        const int status = statement->step();
        if (status == SQLITE_DONE)
            break;
        if (status != SQLITE_ROW || statement->column_type(0) != SQLITE_TEXT)
            return failure(invalid);
        const auto column = statement->column_text(0);
        if (!column)
            return failure(invalid);
        columns.emplace_back(*column);
    }
    std::ranges::sort(columns);
    // Sorting makes column order irrelevant. An index on (zoom_level, tile_column, tile_row) and
    // one on (tile_row, zoom_level, tile_column) both qualify.
    return columns == std::vector<std::string> { "tile_column", "tile_row", "zoom_level" };
}

Result<void> check_coordinate_index(sqlite3* db)
{
    // Only unique, non-partial indexes on tiles are candidates. The first one covering the three
    // coordinates ends the search successfully, and running out of candidates fails.
    auto indexes = SqlStatement::prepare(db, R"(SELECT name FROM pragma_index_list('tiles') WHERE "unique"=1 AND partial=0)");
    if (!indexes)
        return failure("Kartpakken mangler flisindeks.");
    while (true) {
        const int status = indexes->step();
        if (status == SQLITE_DONE)
            return failure("Kartpakken mangler en koordinatindeks for rask og stabil visning.");
        if (status != SQLITE_ROW || indexes->column_type(0) != SQLITE_TEXT)
            return failure("Ugyldig flisindeks.");
        const auto name = indexes->column_text(0);
        if (!name)
            return failure("Ugyldig flisindeks.");
        const auto accepted = is_coordinate_index(db, *name);
        // A failing inspection of one candidate fails the whole check rather than moving on to the
        // next.
        if (!accepted)
            return std::unexpected(accepted.error());
        if (*accepted)
            return {};
    }
}

struct TileSummary {
    std::uint32_t min_zoom;
    std::uint32_t max_zoom;
    Bounds bounds;
};

// The column must hold an INTEGER value from 0 to max. A REAL or TEXT value, even "3", is refused
// rather than converted.
std::optional<std::uint32_t> integer_in_range(const SqlStatement& statement, int column, std::int64_t max)
{
    if (statement.column_type(column) != SQLITE_INTEGER)
        return std::nullopt;
    const std::int64_t value = statement.column_int64(column);
    if (value < 0 || value > max)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

Result<TileSummary> scan_tiles(sqlite3* db, TileFormat format)
{
    auto tiles = SqlStatement::prepare(db, "SELECT zoom_level,tile_column,tile_row,tile_data FROM tiles");
    if (!tiles)
        return failure("Kartpakken mangler gyldige kartfliser.");

    std::uint64_t count = 0;
    // Each tile can only lower min_zoom or raise max_zoom. An empty table fails before these
    // values are used.
    std::uint32_t min_zoom = 23;
    std::uint32_t max_zoom = 0;
    TileExtentUnion extent;
    while (true) {
        const int status = tiles->step();
        if (status == SQLITE_DONE)
            break;
        if (status != SQLITE_ROW)
            return failure("Kartpakken er skadet, for stor eller tok for lang tid å kontrollere.");
        // The limit is checked before the row is used, so exactly max_pack_tiles tiles pass and
        // the next row fails.
        if (count >= max_pack_tiles)
            return failure("Kartpakken kan ha maksimalt én million kartfliser.");
        const auto zoom = integer_in_range(*tiles, 0, 255);
        if (!zoom)
            return failure("Ugyldig zoomnivå i kartpakken.");
        const auto column = integer_in_range(*tiles, 1, 4'294'967'295);
        const auto row = integer_in_range(*tiles, 2, 4'294'967'295);
        if (!column || !row)
            return failure("Ugyldig fliskoordinat i kartpakken.");
        // The extent receives the row answered by check_tile_address, not the row as stored.
        const auto row_from_north = check_tile_address(*zoom, *column, *row);
        if (!row_from_north)
            return std::unexpected(row_from_north.error());

        if (tiles->column_type(3) != SQLITE_BLOB)
            return failure("Kartpakken inneholder ugyldige rasterfliser.");
        const auto data = tiles->column_blob(3);
        if (!data)
            return failure("Ugyldig kartflis.");
        // Every tile's bytes are inspected and must match the metadata format, so a single JPEG in
        // a PNG pack fails the whole pack.
        const auto header = sniff_tile(*data);
        if (!header)
            return std::unexpected(header.error());
        if (header->format != format)
            return failure("Kartpakken inneholder ulike eller ugyldige bildeformater.");

        min_zoom = std::min(min_zoom, *zoom);
        max_zoom = std::max(max_zoom, *zoom);
        ++count;
        extent.add(*zoom, *column, *row_from_north);
    }
    if (count == 0)
        return failure("Kartpakken inneholder ingen kartfliser.");
    return TileSummary { min_zoom, max_zoom, extent.value() };
}

std::uint64_t milliseconds_since_epoch()
{
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // A clock set before the epoch gives a negative count, which is clamped to 0 instead of
    // wrapping on conversion.
    return milliseconds < 0 ? 0 : static_cast<std::uint64_t>(milliseconds);
}

}

Result<Pack> validate_pack(const std::filesystem::path& file, std::string id, std::uint64_t bytes)
{
    const auto db = open_pack_db(file, validation_budget);
    if (!db)
        return std::unexpected(db.error());
    sqlite3* handle = db->handle();

    // Table kinds are checked before any query reads from these tables.
    for (std::string_view table : { "metadata", "tiles" }) {
        if (auto kind = check_ordinary_table(handle, table); !kind)
            return std::unexpected(kind.error());
    }
    const auto metadata = read_metadata(handle);
    if (!metadata)
        return std::unexpected(metadata.error());
    const auto format = read_format(*metadata);
    if (!format)
        return std::unexpected(format.error());
    if (auto order = check_row_order(*metadata); !order)
        return std::unexpected(order.error());
    if (auto index = check_coordinate_index(handle); !index)
        return std::unexpected(index.error());
    // The full tile scan runs only after all metadata and index checks have passed.
    const auto tiles = scan_tiles(handle, *format);
    if (!tiles)
        return std::unexpected(tiles.error());

    Pack pack;
    pack.id = std::move(id);
    pack.format = *format;
    pack.bytes = bytes;
    // Narrowing to 8 bits relies on scan_tiles having accepted only zoom levels 0 to 255.
    pack.min_zoom = static_cast<std::uint8_t>(tiles->min_zoom);
    pack.max_zoom = static_cast<std::uint8_t>(tiles->max_zoom);
    pack.bounds = tiles->bounds;
    // A bounds entry that does not parse fails the import instead of falling back to the scanned
    // bounds.
    if (const auto value = lookup(*metadata, "bounds")) {
        const auto bounds = parse_bounds_value(*value);
        if (!bounds)
            return failure("Kartpakken har ugyldig geografisk avgrensning.");
        pack.bounds = *bounds;
    }
    // A missing name uses the default, and so does a name that cleans to an empty string.
    pack.name = clean_text(lookup(*metadata, "name").value_or(default_pack_name), max_name_characters);
    if (pack.name.empty())
        pack.name = default_pack_name;
    // attribution stays unset when the entry is missing or empty after cleaning.
    if (const auto value = lookup(*metadata, "attribution")) {
        auto attribution = clean_text(*value, max_attribution_characters);
        if (!attribution.empty())
            pack.attribution = std::move(attribution);
    }
    pack.imported_at = milliseconds_since_epoch();
    return pack;
}

}
