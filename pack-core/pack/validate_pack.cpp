/*
 * Decides whether an MBTiles file is an acceptable raster pack and builds its Pack record from
 * what it finds. inspect_pack opens one guarded connection and runs the checks in a fixed order,
 * and the first failure ends the run with a ValidationFault. The checks are ordinary tables,
 * metadata read into a name-sorted map, format and scheme taken from that map, and a unique
 * coordinate index. Then one scan of every tile also gathers the zoom range, count and extent.
 * Bounds, name and attribution are derived afterwards from the metadata and the scan, and
 * validate_pack reduces any fault to its message.
 */
#include "pack/validate_pack.h"

#include "pack/bounds.h"
#include "pack/clean_text.h"
#include "pack/sniff_tile.h"
#include "pack/sql_statement.h"
#include "pack/tile_address.h"
#include "core/unicode_text.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace skarvel::pack {

namespace {

// Like Result, but the error is a whole ValidationFault, so TRY passes the failing check, subject
// and tile up to inspect_pack unchanged.
template<typename T>
using Checked = std::expected<T, ValidationFault>;
using Metadata = std::map<std::string, std::string, std::less<>>;

// Limits on what read_metadata accepts, where names and values are measured in bytes; the two
// character limits are handed to clean_text for the pack name and attribution.
constexpr std::size_t max_metadata_entries = 64;
constexpr std::size_t max_metadata_name_bytes = 128;
constexpr std::size_t max_metadata_value_bytes = 8'192;
constexpr std::size_t max_name_characters = 160;
constexpr std::size_t max_attribution_characters = 2'048;
constexpr std::size_t shown_value_bytes = 64;
constexpr std::size_t shown_tile_bytes = 16;
// Used when the metadata has no name, or when cleaning leaves the stored name empty.
constexpr std::string_view default_pack_name = "Mitt offlinekart";

std::unexpected<ValidationFault> refuse(ValidationCheck check, std::string message, std::string subject = {})
{
    return std::unexpected(ValidationFault { std::move(message), check, std::move(subject), std::nullopt });
}

// At most `limit` bytes of `text`, not cutting a UTF-8 sequence in two.
std::string cut_for_report(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    // text[end] is the first byte left out, and while it is a continuation byte (10xxxxxx) the cut
    // moves back to the start of its sequence. Example: limit 64 with a two-byte letter at bytes
    // 63 and 64 gives end 63, so 63 bytes are kept.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

// SQLite's own words for the last failure on `db`, for a report.
std::string sqlite_says(sqlite3* db)
{
    // The message is copied into the string at once, before a later SQLite call on db can replace
    // it.
    return sqlite3_errmsg(db);
}

// Only called on the way out of a failed check, so it may convert the column's value.
StoredValue stored_value(const SqlStatement& statement, int column)
{
    StoredValue value;
    value.type = statement.column_type(column);
    // Floats fall through to the default and show SQLite's text form unquoted; only TEXT is
    // quoted, so a stored '12' and a stored 12 look different in a report.
    switch (value.type) {
    case SQLITE_NULL:
        value.shown = "NULL";
        return value;
    case SQLITE_INTEGER:
        value.integer = statement.column_int64(column);
        value.shown = std::to_string(*value.integer);
        return value;
    case SQLITE_BLOB:
        value.shown = "blob";
        return value;
    default:
        break;
    }
    const std::string text = cut_for_report(statement.column_text(column).value_or(""), shown_value_bytes);
    value.shown = value.type == SQLITE_TEXT ? "'" + text + "'" : text;
    return value;
}

Checked<void> check_ordinary_table(sqlite3* db, std::string_view table)
{
    static constexpr auto not_ordinary = "MBTiles må inneholde vanlige metadata- og tiles-tabeller.";
    static constexpr auto broken = "Kartpakken har ugyldig tabellstruktur.";
    const std::string name(table);
    // A view has type 'view' and so returns no row here, which gives the same not-ordinary answer
    // as a missing table.
    auto statement = SqlStatement::prepare(db, "SELECT sql FROM sqlite_schema WHERE type='table' AND name=?1");
    if (!statement || !statement->bind_text(1, table))
        return refuse(ValidationCheck::TableKinds, broken, name);
    const int status = statement->step();
    if (status == SQLITE_DONE)
        return refuse(ValidationCheck::TableKinds, not_ordinary, name);
    if (status != SQLITE_ROW || statement->column_type(0) != SQLITE_TEXT)
        return refuse(ValidationCheck::TableKinds, broken, name);
    const auto creation = statement->column_text(0);
    if (!creation)
        return refuse(ValidationCheck::TableKinds, broken, name);
    std::string upper(*creation);
    // ASCII upper-casing makes the VIRTUAL TABLE test ignore the letter case the schema was
    // written in.
    std::ranges::transform(upper, upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    if (upper.find("VIRTUAL TABLE") != std::string::npos)
        return refuse(ValidationCheck::TableKinds, not_ordinary, name);
    return {};
}

Checked<Metadata> read_metadata(sqlite3* db)
{
    static constexpr auto unreadable = "Kartinformasjonen kunne ikke leses.";
    // One row past the 64-entry limit is asked for, so an overfull table is caught on its 65th row
    // without reading the rest.
    auto statement = SqlStatement::prepare(db, "SELECT name,value FROM metadata LIMIT 65");
    if (!statement)
        return refuse(ValidationCheck::Metadata, unreadable, sqlite_says(db));
    Metadata metadata;
    while (true) {
        const int status = statement->step();
        if (status == SQLITE_DONE)
            return metadata;
        if (status != SQLITE_ROW)
            return refuse(ValidationCheck::Metadata, unreadable, sqlite_says(db));
        // This runs after the next row has already arrived: with 64 entries stored, a 65th row is
        // refused.
        if (metadata.size() >= max_metadata_entries)
            return refuse(ValidationCheck::Metadata, "Kartpakken har for mye metadata.");

        std::optional<std::string_view> name;
        std::optional<std::string_view> value;
        // Integer, real, blob or NULL names and values leave the optional empty and are refused;
        // only TEXT storage passes.
        if (statement->column_type(0) == SQLITE_TEXT)
            name = statement->column_text(0);
        if (statement->column_type(1) == SQLITE_TEXT)
            value = statement->column_text(1);
        if (!name || !value || !is_valid_utf8(*name) || !is_valid_utf8(*value))
            return refuse(ValidationCheck::Metadata, "Ugyldig kartinformasjon.", stored_value(*statement, 0).shown);
        // A repeated name is refused instead of letting the first or last copy win, and the
        // subject is the offending name as stored.
        if (name->size() > max_metadata_name_bytes || value->size() > max_metadata_value_bytes
            || metadata.contains(*name))
            return refuse(ValidationCheck::Metadata, "Ugyldig eller duplisert kartinformasjon.",
                stored_value(*statement, 0).shown);
        metadata.emplace(std::string(*name), std::string(*value));
    }
}

std::optional<std::string_view> lookup(const Metadata& metadata, std::string_view name)
{
    const auto entry = metadata.find(name);
    if (entry == metadata.end())
        return std::nullopt;
    // The view points into the map's own string and stays valid only while the map does.
    return entry->second;
}

// The stored value of a metadata entry for a report: quoted, or "mangler" when there is none.
std::string shown_entry(const Metadata& metadata, std::string_view name)
{
    const auto value = lookup(metadata, name);
    if (!value)
        return "mangler";
    return "'" + cut_for_report(*value, shown_value_bytes) + "'";
}

Checked<TileFormat> read_format(const Metadata& metadata)
{
    if (const auto value = lookup(metadata, "format")) {
        // Surrounding Unicode white space is trimmed and ASCII is lower-cased, so ' JPEG ' is
        // accepted as Jpg. A missing entry or any other value, such as webp, is refused with the
        // stored value as subject.
        std::string format(trim_unicode_white_space(*value));
        std::ranges::transform(format, format.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (format == "png")
            return TileFormat::Png;
        if (format == "jpg" || format == "jpeg")
            return TileFormat::Jpg;
    }
    return refuse(ValidationCheck::Format, "Bare rasterkart i PNG eller JPEG støttes. Velg en raster-MBTiles-pakke.",
        shown_entry(metadata, "format"));
}

Checked<void> check_row_order(const Metadata& metadata)
{
    const auto scheme = lookup(metadata, "scheme");
    // Unlike format, scheme is compared exactly: an absent scheme passes, while 'TMS' or ' tms' is
    // refused.
    if (scheme && *scheme != "tms")
        return refuse(ValidationCheck::RowOrder, "Kartpakken må bruke MBTiles sin TMS-flisrekkefølge.",
            shown_entry(metadata, "scheme"));
    return {};
}

// Whether `index` covers exactly the three tile coordinates, in any order.
Checked<bool> is_coordinate_index(sqlite3* db, std::string_view index)
{
    static constexpr auto invalid = "Ugyldig flisindeks.";
    const std::string name(index);
    // At most four columns are read, which is enough to see that an index has more than three
    // without listing them all.
    auto statement = SqlStatement::prepare(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno LIMIT 4");
    if (!statement || !statement->bind_text(1, index))
        return refuse(ValidationCheck::CoordinateIndex, invalid, name);
    std::vector<std::string> columns;
    while (true) {
        const int status = statement->step();
        if (status == SQLITE_DONE)
            break;
        // A column without a text name is refused outright rather than counted as a mismatch.
        if (status != SQLITE_ROW || statement->column_type(0) != SQLITE_TEXT)
            return refuse(ValidationCheck::CoordinateIndex, invalid, name);
        const auto column = statement->column_text(0);
        if (!column)
            return refuse(ValidationCheck::CoordinateIndex, invalid, name);
        columns.emplace_back(*column);
    }
    // Sorting makes the column order irrelevant: (zoom_level, tile_column, tile_row) and
    // (tile_row, zoom_level, tile_column) both match.
    std::ranges::sort(columns);
    return columns == std::vector<std::string> { "tile_column", "tile_row", "zoom_level" };
}

Checked<void> check_coordinate_index(sqlite3* db)
{
    // Only unique, non-partial indexes are candidates, and "unique" is quoted because it is an SQL
    // keyword. The first index covering the coordinates ends the search with success.
    auto indexes = SqlStatement::prepare(db, R"(SELECT name FROM pragma_index_list('tiles') WHERE "unique"=1 AND partial=0)");
    if (!indexes)
        return refuse(ValidationCheck::CoordinateIndex, "Kartpakken mangler flisindeks.", sqlite_says(db));
    while (true) {
        const int status = indexes->step();
        if (status == SQLITE_DONE)
            return refuse(ValidationCheck::CoordinateIndex,
                "Kartpakken mangler en koordinatindeks for rask og stabil visning.");
        if (status != SQLITE_ROW || indexes->column_type(0) != SQLITE_TEXT)
            return refuse(ValidationCheck::CoordinateIndex, "Ugyldig flisindeks.", sqlite_says(db));
        const auto name = indexes->column_text(0);
        if (!name)
            return refuse(ValidationCheck::CoordinateIndex, "Ugyldig flisindeks.");
        // An error inside is_coordinate_index ends the whole check at once instead of moving on to
        // the next index.
        if (TRY(is_coordinate_index(db, *name)))
            return {};
    }
}

// Zooms are held as 32-bit values during the scan and narrowed to 8 bits only when the record is
// filled.
struct TileSummary {
    std::uint32_t min_zoom;
    std::uint32_t max_zoom;
    std::uint64_t count;
    TileExtentUnion extent;
};

std::optional<std::uint32_t> integer_in_range(const SqlStatement& statement, int column, std::int64_t max)
{
    // Only INTEGER storage passes, so a real 3.0 or a text '3' is refused, as is any value outside
    // 0..max. max never exceeds the uint32 range, so the cast keeps the value.
    if (statement.column_type(column) != SQLITE_INTEGER)
        return std::nullopt;
    const std::int64_t value = statement.column_int64(column);
    if (value < 0 || value > max)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Refuses the tile row `tiles` stands on, recording its address and first bytes.
std::unexpected<ValidationFault> refuse_tile(const SqlStatement& tiles, std::uint64_t rows_before, std::string message)
{
    RefusedTile tile;
    tile.zoom = stored_value(tiles, 0);
    tile.column = stored_value(tiles, 1);
    tile.row = stored_value(tiles, 2);
    tile.data_type = tiles.column_type(3);
    tile.rows_before = rows_before;
    // For data that is not NULL, even text or an integer, the size and at most 16 leading bytes
    // come from column_blob when it answers.
    if (tile.data_type != SQLITE_NULL) {
        if (const auto bytes = tiles.column_blob(3)) {
            tile.data_bytes = bytes->size();
            tile.first_bytes.assign(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(std::min(bytes->size(), shown_tile_bytes)));
        }
    }
    return std::unexpected(ValidationFault { std::move(message), ValidationCheck::Tiles, {}, std::move(tile) });
}

// The rows of `tiles` from `first` to `last` by rowid, both included.
struct RowRange {
    std::int64_t first;
    std::int64_t last;
};

// Checks every tile, or with `rows` those of a part of the table. May count none.
Checked<TileSummary> scan_tiles(sqlite3* db, TileFormat format, std::optional<RowRange> rows = std::nullopt)
{
    auto tiles = SqlStatement::prepare(db,
        rows ? "SELECT zoom_level,tile_column,tile_row,tile_data FROM tiles WHERE rowid BETWEEN ?1 AND ?2"
             : "SELECT zoom_level,tile_column,tile_row,tile_data FROM tiles");
    if (!tiles || (rows && (!tiles->bind_int64(1, rows->first) || !tiles->bind_int64(2, rows->last))))
        return refuse(ValidationCheck::Tiles, "Kartpakken mangler gyldige kartfliser.", sqlite_says(db));

    std::uint64_t count = 0;
    // With no rows, these starting values stay and count is 0, which inspect_pack refuses before
    // it uses them.
    std::uint32_t min_zoom = 23;
    std::uint32_t max_zoom = 0;
    TileExtentUnion extent;
    while (true) {
        const int status = tiles->step();
        if (status == SQLITE_DONE)
            break;
        if (status != SQLITE_ROW)
            return refuse(ValidationCheck::Tiles, "Kartpakken er skadet, for stor eller tok for lang tid å kontrollere.",
                sqlite_says(db));
        // This is tested before the row itself, so the row after the millionth is the one refused,
        // with rows_before 1,000,000.
        if (count >= max_pack_tiles)
            return refuse_tile(*tiles, count, "Kartpakken kan ha maksimalt én million kartfliser.");
        // The cap of 255 keeps the zoom within a byte; check_tile_address then judges the full
        // address.
        const auto zoom = integer_in_range(*tiles, 0, 255);
        if (!zoom)
            return refuse_tile(*tiles, count, "Ugyldig zoomnivå i kartpakken.");
        const auto column = integer_in_range(*tiles, 1, 4'294'967'295);
        const auto row = integer_in_range(*tiles, 2, 4'294'967'295);
        if (!column || !row)
            return refuse_tile(*tiles, count, "Ugyldig fliskoordinat i kartpakken.");
        // The address check takes the stored (TMS) row and answers the row counted from the north,
        // which is what the extent is gathered in.
        const auto row_from_north = check_tile_address(*zoom, *column, *row);
        if (!row_from_north)
            return refuse_tile(*tiles, count, row_from_north.error());

        if (tiles->column_type(3) != SQLITE_BLOB)
            return refuse_tile(*tiles, count, "Kartpakken inneholder ugyldige rasterfliser.");
        const auto data = tiles->column_blob(3);
        if (!data)
            return refuse_tile(*tiles, count, "Ugyldig kartflis.");
        const auto header = sniff_tile(*data);
        if (!header)
            return refuse_tile(*tiles, count, header.error());
        // Every tile must match the format the metadata declared, not merely the first tile's
        // format.
        if (header->format != format)
            return refuse_tile(*tiles, count, "Kartpakken inneholder ulike eller ugyldige bildeformater.");

        min_zoom = std::min(min_zoom, *zoom);
        max_zoom = std::max(max_zoom, *zoom);
        ++count;
        extent.add(*zoom, *column, *row_from_north);
    }
    return TileSummary { min_zoom, max_zoom, count, extent };
}

// The first and last rowid of `tiles`; nothing for an empty table or one without rowids. Each
// end is a query of its own, since SQLite finds a lone min() or max() at the end of the table's
// tree but scans a whole index for both together.
std::optional<RowRange> tile_rows(sqlite3* db)
{
    auto range = SqlStatement::prepare(db, "SELECT (SELECT min(rowid) FROM tiles), (SELECT max(rowid) FROM tiles)");
    if (!range || range->step() != SQLITE_ROW || range->column_type(0) != SQLITE_INTEGER
        || range->column_type(1) != SQLITE_INTEGER)
        return std::nullopt;
    return RowRange { range->column_int64(0), range->column_int64(1) };
}

// The whole scan's answer, found by scanning the two halves of the table by rowid at once: the
// second on a connection and thread of its own. A fault in either half, or more tiles than a pack
// may hold, sends it to the whole scan, which then finds the same fault at the same row as
// without halves.
Checked<TileSummary> scan_tiles_in_halves(sqlite3* db, const std::filesystem::path& file, PackFileAccess access,
    const char* vfs, TileFormat format)
{
    const auto rows = tile_rows(db);
    // A table with no rowids, or a span of three rowids or fewer, is scanned whole on this
    // connection.
    if (!rows || rows->last - rows->first < 2)
        return scan_tiles(db, format);
    auto second_db = open_pack_db(file, validation_budget, access, vfs);
    // If the second connection cannot be opened, the scan runs whole on the first.
    if (!second_db)
        return scan_tiles(db, format);
    // Example: rowids 1 to 10 give middle 5, so this thread scans 1..5 and the other thread scans
    // 6..10. Gaps in the rowids only make the halves uneven.
    const std::int64_t middle = rows->first + (rows->last - rows->first) / 2;
    std::optional<Checked<TileSummary>> second;
    // The lambda writes second by reference, and the join below orders that write before second is
    // read.
    std::thread second_half([&] { second = scan_tiles(second_db->handle(), format, RowRange { middle + 1, rows->last }); });
    const auto first = scan_tiles(db, format, RowRange { rows->first, middle });
    second_half.join();
    // A half counts rows_before from its own start, and each half alone may stay under the tile
    // limit while both together exceed it. Rescanning whole puts the fault at the same row with
    // the same count.
    if (!first || !*second || first->count + (*second)->count > max_pack_tiles)
        return scan_tiles(db, format);
    TileSummary both = *first;
    both.min_zoom = std::min(first->min_zoom, (*second)->min_zoom);
    both.max_zoom = std::max(first->max_zoom, (*second)->max_zoom);
    both.count += (*second)->count;
    both.extent.add((*second)->extent);
    return both;
}

std::uint64_t milliseconds_since_epoch()
{
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // A clock set before 1970 gives 0 rather than wrapping to a huge unsigned value.
    return milliseconds < 0 ? 0 : static_cast<std::uint64_t>(milliseconds);
}

}

std::expected<InspectedPack, ValidationFault> inspect_pack(const std::filesystem::path& file, std::string id,
    std::uint64_t bytes, PackFileAccess access, const char* vfs, TileScan scan)
{
    const auto db = open_pack_db(file, validation_budget, access, vfs);
    // The open error becomes the message itself, with no subject.
    if (!db)
        return refuse(ValidationCheck::Open, db.error());
    sqlite3* handle = db->handle();

    // Both tables are checked before either is read, so a virtual or missing tiles table is
    // reported before any metadata fault.
    for (std::string_view table : { "metadata", "tiles" })
        TRY(check_ordinary_table(handle, table));
    const auto metadata = TRY(read_metadata(handle));
    const auto format = TRY(read_format(metadata));
    TRY(check_row_order(metadata));
    TRY(check_coordinate_index(handle));
    const auto tiles = TRY(scan == TileScan::InHalves ? scan_tiles_in_halves(handle, file, access, vfs, format)
                                                      : scan_tiles(handle, format));
    if (tiles.count == 0)
        return refuse(ValidationCheck::Tiles, "Kartpakken inneholder ingen kartfliser.");

    InspectedPack inspected;
    inspected.tiles = tiles.count;
    Pack& pack = inspected.pack;
    pack.id = std::move(id);
    pack.format = format;
    pack.bytes = bytes;
    // Zooms passed integer_in_range with a cap of 255, so they fit the 8-bit fields.
    pack.min_zoom = static_cast<std::uint8_t>(tiles.min_zoom);
    pack.max_zoom = static_cast<std::uint8_t>(tiles.max_zoom);
    // The tile extent is the bounds unless the metadata gives its own, which must parse and is
    // then clipped to the tiles.
    pack.bounds = tiles.extent.value();
    if (const auto value = lookup(metadata, "bounds")) {
        const auto bounds = parse_bounds_value(*value);
        if (!bounds)
            return refuse(ValidationCheck::Bounds, "Kartpakken har ugyldig geografisk avgrensning.",
                shown_entry(metadata, "bounds"));
        pack.bounds = clip_to_tiles(*bounds, pack.bounds);
    }
    pack.name = clean_text(lookup(metadata, "name").value_or(default_pack_name), max_name_characters);
    if (pack.name.empty())
        pack.name = default_pack_name;
    if (const auto value = lookup(metadata, "attribution")) {
        auto attribution = clean_text(*value, max_attribution_characters);
        // An attribution that cleans to nothing leaves the field as Pack has it by default.
        if (!attribution.empty())
            pack.attribution = std::move(attribution);
    }
    pack.imported_at = milliseconds_since_epoch();
    return inspected;
}

Result<Pack> validate_pack(const std::filesystem::path& file, std::string id, std::uint64_t bytes)
{
    // This uses read-only access, the default VFS and one whole scan. Only the fault's message
    // survives; its check, subject and tile are dropped.
    auto inspected = inspect_pack(file, std::move(id), bytes, PackFileAccess::ReadOnly);
    if (!inspected)
        return failure(inspected.error().message);
    return std::move(inspected->pack);
}

}
