/*
 * Tests validate_pack and inspect_pack, which check an MBTiles file's tables, metadata, coordinate
 * index and tiles, and then either derive a Pack record or fail with one message. Most tests build
 * a database from MbtilesContent, apply one change, write it to a fresh file and compare the
 * outcome. The fault table holds one refusal per kind of fault, and the accepted table pins each
 * limit from the other side. A scan split into halves must match a whole scan exactly. The last
 * tests check open_pack_db's connection limits and time budget.
 */
#include "pack/validate_pack.h"

#include "mbtiles_fixture.h"
#include "pack/pack_db.h"
#include "pack/sniff_tile.h"

#include <sqlite3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

namespace skarvel::pack {
namespace {

using testing::Bytes;
using testing::jpeg_tile;
using testing::MbtilesContent;
using testing::png_tile;
using testing::set_metadata;
using testing::SqlValue;
using testing::TempDir;
using testing::TileRow;

// Failure messages expected from validate_pack, compared as exact strings.
constexpr auto not_ordinary = "MBTiles må inneholde vanlige metadata- og tiles-tabeller.";
constexpr auto bad_metadata_value = "Ugyldig kartinformasjon.";
constexpr auto bad_or_duplicate = "Ugyldig eller duplisert kartinformasjon.";
constexpr auto not_raster = "Bare rasterkart i PNG eller JPEG støttes. Velg en raster-MBTiles-pakke.";
constexpr auto not_tms = "Kartpakken må bruke MBTiles sin TMS-flisrekkefølge.";
constexpr auto no_index = "Kartpakken mangler en koordinatindeks for rask og stabil visning.";
constexpr auto bad_zoom_value = "Ugyldig zoomnivå i kartpakken.";
constexpr auto bad_coordinate_value = "Ugyldig fliskoordinat i kartpakken.";
constexpr auto not_blob = "Kartpakken inneholder ugyldige rasterfliser.";
constexpr auto damaged = "Kartpakken er skadet, for stor eller tok for lang tid å kontrollere.";
constexpr auto bad_bounds = "Kartpakken har ugyldig geografisk avgrensning.";
// Columns without a declared type keep text as text.
constexpr auto untyped_tiles = "CREATE TABLE tiles (zoom_level, tile_column, tile_row, tile_data)";
// Untyped columns let a case store an integer or a real as it is. A text column would turn such
// numbers into text, and the intended fault would never be reached.
constexpr auto untyped_metadata = "CREATE TABLE metadata (name, value)";

// Builds the text alternative of SqlValue, so each row shows which storage class it is written
// with.
SqlValue text(std::string value)
{
    return value;
}

// Builds the integer alternative, for rows that mix integers with text or null values.
SqlValue integer(std::int64_t value)
{
    return value;
}

TileRow tile(std::int64_t zoom, std::int64_t column, std::int64_t row, Bytes data = png_tile())
{
    return { zoom, column, row, std::move(data) };
}

// One refusal: change is applied to fresh MbtilesContent, and validate_pack must then fail with
// exactly message.
struct FaultCase {
    std::string label;
    std::function<void(MbtilesContent&)> change;
    std::string message;
};

std::vector<FaultCase> fault_cases()
{
    // Replaces every extra statement with index_sql alone, so this index is the only extra
    // statement the case runs.
    const auto index_only = [](std::string index_sql) {
        return [index_sql](MbtilesContent& content) { content.extra_sql = { index_sql }; };
    };
    // The case labels also count the content's own rows. Since 63 extra rows fail here and 62 are
    // accepted further down, the limit lies between them.
    const auto metadata_rows = [](std::size_t extra) {
        return [extra](MbtilesContent& content) {
            for (std::size_t i = 0; i < extra; ++i)
                content.metadata.emplace_back(text("extra" + std::to_string(i)), text("x"));
        };
    };
    // Replaces all tiles with one row, so the tile under test is the only one scanned. Zoom 23,
    // and column or row 8 at zoom 3, get the same messages check_tile_address gives. By contrast,
    // -1, 300, 2^32, null and non-integer values fail as stored values with messages of their own.
    const auto single_tile = [](TileRow row) { return [row](MbtilesContent& content) { content.tiles = { row }; }; };
    // Cases are grouped by the part of the pack they break. The one-line cases hold the failing
    // side of each limit: names over 128 bytes, values over 8192 bytes, a repeated name, a format
    // other than PNG or JPEG, a scheme other than exactly tms, an index that is not unique, full
    // and over exactly the three coordinate columns, and bounds that are not four numbers with
    // west below east.
    return {
        // Table kinds.
        { "tiles as a view over another table",
            [](MbtilesContent& content) {
                // A view fails even though the table underneath it carries a unique coordinate
                // index, because tiles itself must be an ordinary table.
                content.tiles_table = "CREATE TABLE tile_store (zoom_level integer, tile_column integer, tile_row integer, tile_data blob)";
                content.extra_sql = { "CREATE VIEW tiles AS SELECT * FROM tile_store",
                    "CREATE UNIQUE INDEX tile_index ON tile_store (zoom_level, tile_column, tile_row)" };
                // Rows go into tile_store, because a plain SQLite view cannot take inserts.
                content.tiles_insert_target = "tile_store";
            },
            not_ordinary },
        { "metadata as a virtual table",
            [](MbtilesContent& content) { content.metadata_table = "CREATE VIRTUAL TABLE metadata USING fts5(name, value)"; },
            not_ordinary },
        { "virtual table written in lower case",
            [](MbtilesContent& content) {
                content.metadata_table = "CREATE VIRTUAL TABLE metadata USING fts5(name, value)";
                // Lower-casing the stored CREATE statement through writable_schema checks that a
                // virtual table is still recognised whatever the case of its keywords.
                content.extra_sql.push_back("PRAGMA writable_schema=ON");
                content.extra_sql.push_back("UPDATE sqlite_schema SET sql=lower(sql) WHERE name='metadata'");
            },
            not_ordinary },
        { "no metadata table",
            [](MbtilesContent& content) {
                // Without a table named metadata, the pack fails as not ordinary, the same as with
                // a wrong table kind.
                content.metadata_table = "CREATE TABLE meta (name text, value text)";
                content.metadata.clear();
            },
            not_ordinary },
        // Metadata.
        { "metadata without a value column",
            [](MbtilesContent& content) {
                // A metadata table without a value column fails once its rows are read, with a
                // message of its own.
                content.metadata_table = "CREATE TABLE metadata (name text, content text)";
                content.metadata.clear();
            },
            "Kartinformasjonen kunne ikke leses." },
        { "65 metadata rows", metadata_rows(63), "Kartpakken har for mye metadata." },
        { "minzoom stored as an integer",
            [](MbtilesContent& content) {
                content.metadata_table = untyped_metadata;
                // The untyped column keeps 3 as an integer, and metadata values must be stored as
                // text.
                set_metadata(content, "minzoom", integer(3));
            },
            bad_metadata_value },
        { "value stored as a real",
            [](MbtilesContent& content) {
                content.metadata_table = untyped_metadata;
                // 1.5 stays a real in the untyped column.
                set_metadata(content, "center", 1.5);
            },
            bad_metadata_value },
        { "value stored as a blob", [](MbtilesContent& content) { set_metadata(content, "json", Bytes { '{', '}' }); }, bad_metadata_value },
        { "null value", [](MbtilesContent& content) { set_metadata(content, "description", nullptr); }, bad_metadata_value },
        { "null name", [](MbtilesContent& content) { content.metadata.emplace_back(nullptr, text("x")); }, bad_metadata_value },
        { "value that is not UTF-8", [](MbtilesContent& content) { set_metadata(content, "description", text("caf\xE9")); }, bad_metadata_value },
        { "name of 129 bytes", [](MbtilesContent& content) { set_metadata(content, std::string(129, 'n'), text("x")); }, bad_or_duplicate },
        { "value of 8193 bytes", [](MbtilesContent& content) { set_metadata(content, "description", text(std::string(8193, 'v'))); }, bad_or_duplicate },
        { "two rows named name", [](MbtilesContent& content) { content.metadata.emplace_back(text("name"), text("Igjen")); }, bad_or_duplicate },
        // Format and row order.
        { "webp", [](MbtilesContent& content) { set_metadata(content, "format", text("webp")); }, not_raster },
        { "vector tiles", [](MbtilesContent& content) { set_metadata(content, "format", text("pbf")); }, not_raster },
        { "no format",
            [](MbtilesContent& content) { std::erase_if(content.metadata, [](const auto& row) { return row.first == text("format"); }); },
            not_raster },
        { "scheme TMS in upper case", [](MbtilesContent& content) { set_metadata(content, "scheme", text("TMS")); }, not_tms },
        { "scheme xyz", [](MbtilesContent& content) { set_metadata(content, "scheme", text("xyz")); }, not_tms },
        { "scheme with a space", [](MbtilesContent& content) { set_metadata(content, "scheme", text("tms ")); }, not_tms },
        // Coordinate index.
        { "no index", index_only("CREATE INDEX ignored ON tiles (tile_data)"), no_index },
        { "index that is not unique", index_only("CREATE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)"), no_index },
        { "unique index over four columns", index_only("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row, tile_data)"), no_index },
        { "unique index over two columns", index_only("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column)"), no_index },
        { "unique partial index", index_only("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row) WHERE zoom_level >= 0"), no_index },
        { "unique index on an expression", index_only("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row + 0)"), "Ugyldig flisindeks." },
        // Tiles.
        { "no tiles", [](MbtilesContent& content) { content.tiles.clear(); }, "Kartpakken inneholder ingen kartfliser." },
        { "zoom 23", single_tile(tile(23, 0, 0)), "Ugyldig zoomnivå." },
        { "zoom 3 with column 8", single_tile(tile(3, 8, 0)), "Ugyldig kartkoordinat." },
        { "zoom 3 with row 8", single_tile(tile(3, 0, 8)), "Ugyldig kartkoordinat." },
        { "zoom -1", single_tile(tile(-1, 0, 0)), bad_zoom_value },
        { "zoom 300", single_tile(tile(300, 0, 0)), bad_zoom_value },
        { "zoom stored as text",
            [](MbtilesContent& content) {
                // The untyped column keeps "3" as text, so the zoom fails as a stored value even
                // though 3 would be a valid zoom. The 2.5 case needs no untyped table, because an
                // integer column keeps 2.5 as a real.
                content.tiles_table = untyped_tiles;
                content.tiles = { { text("3"), integer(0), integer(0), png_tile() } };
            },
            bad_zoom_value },
        { "zoom stored as a real", single_tile({ 2.5, integer(0), integer(0), png_tile() }), bad_zoom_value },
        { "column -1", single_tile(tile(0, -1, 0)), bad_coordinate_value },
        { "column 2^32", single_tile(tile(0, 4'294'967'296, 0)), bad_coordinate_value },
        { "row null", single_tile({ integer(0), integer(0), nullptr, png_tile() }), bad_coordinate_value },
        { "tile data null", single_tile({ integer(0), integer(0), integer(0), nullptr }), not_blob },
        { "tile data as text",
            [](MbtilesContent& content) {
                // The untyped column keeps this value as text, so the tile data is refused as not
                // a blob rather than as a bad image.
                content.tiles_table = untyped_tiles;
                content.tiles = { { integer(0), integer(0), integer(0), text("\x89PNG") } };
            },
            not_blob },
        { "tile that is no image", single_tile(tile(0, 0, 0, Bytes(64, 0x42))), "Kartflisen er ikke et gyldig PNG- eller JPEG-bilde." },
        { "tile of 2049 pixels", single_tile(tile(0, 0, 0, png_tile(2049, 1))), "Kartfliser må være mellom 1 og 2048 piksler per side." },
        { "one JPEG tile in a PNG pack",
            [](MbtilesContent& content) { content.tiles = { tile(1, 0, 0), tile(1, 1, 0, jpeg_tile()), tile(1, 0, 1) }; },
            "Kartpakken inneholder ulike eller ugyldige bildeformater." },
        { "tile one byte over 2 MiB", single_tile(tile(0, 0, 0, png_tile(256, 256, max_tile_bytes + 1))), "En kartflis er større enn 2 MB." },
        { "tile over the connection's length limit", single_tile(tile(0, 0, 0, png_tile(256, 256, 2'101'249))), damaged },
        // Bounds.
        { "bounds with west above east", [](MbtilesContent& content) { set_metadata(content, "bounds", text("10, 50, -10, 60")); }, bad_bounds },
        { "bounds of three numbers", [](MbtilesContent& content) { set_metadata(content, "bounds", text("-10, 50, 10")); }, bad_bounds },
        { "bounds with a trailing comma", [](MbtilesContent& content) { set_metadata(content, "bounds", text("-10, 50, 10, 60,")); }, bad_bounds },
    };
}

class ValidatePackTest : public ::testing::Test {
protected:
    // Each content goes to its own numbered file in the temporary directory, so no case reuses
    // another's file.
    std::filesystem::path write(const MbtilesContent& content)
    {
        const auto file = dir_.path() / ("pack" + std::to_string(++count_) + ".mbtiles");
        testing::write_mbtiles(file, content);
        return file;
    }

    // The ID and size are passed through rather than read from the file; DerivesTheRecord expects
    // 4321 back as bytes.
    Result<Pack> validate(const MbtilesContent& content) { return validate_pack(write(content), "the-id", 4321); }

    TempDir dir_;
    int count_ = 0;
};

TEST_F(ValidatePackTest, ReportsTheFirstFaultOfEachKind)
{
    for (const auto& test : fault_cases()) {
        SCOPED_TRACE(test.label);
        MbtilesContent content;
        // Each case changes fresh content, so faults from earlier cases never pile up.
        test.change(content);
        const auto result = validate(content);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), test.message);
    }
}

TEST_F(ValidatePackTest, AcceptsTheLayoutsThatMbtilesAllows)
{
    // Counterparts to the fault table, each on the accepting side of a rule. They show that 64
    // metadata rows are allowed, that names compare with case, that a 128-byte name with an
    // 8192-byte value fits, and that format ignores case and surrounding white space, while scheme
    // does not. They also show that any full unique index or primary key over the three coordinate
    // columns, in any order, serves as the coordinate index.
    const struct {
        std::string label;
        std::function<void(MbtilesContent&)> change;
    } cases[] = {
        { "64 metadata rows",
            [](MbtilesContent& content) {
                for (int i = 0; i < 62; ++i)
                    content.metadata.emplace_back(text("extra" + std::to_string(i)), text("x"));
            } },
        { "Name and name are different entries", [](MbtilesContent& content) { content.metadata.emplace_back(text("Name"), text("Annet")); } },
        { "name of 128 bytes, value of 8192 bytes",
            [](MbtilesContent& content) { set_metadata(content, std::string(128, 'n'), text(std::string(8192, 'v'))); } },
        { "scheme tms", [](MbtilesContent& content) { set_metadata(content, "scheme", text("tms")); } },
        { "format PNG in upper case", [](MbtilesContent& content) { set_metadata(content, "format", text("\u00A0PNG\n")); } },
        { "unique index in another column order",
            [](MbtilesContent& content) { content.extra_sql = { "CREATE UNIQUE INDEX tile_index ON tiles (tile_row, zoom_level, tile_column)" }; } },
        { "composite primary key",
            [](MbtilesContent& content) {
                content.tiles_table = "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob, "
                                   "PRIMARY KEY (zoom_level, tile_column, tile_row))";
                // Clearing extra_sql leaves the primary key as the only index, so the key alone
                // must satisfy the index check.
                content.extra_sql.clear();
            } },
        { "table without rowid",
            [](MbtilesContent& content) {
                // The key lists the columns in yet another order, in a table without rowid.
                content.tiles_table = "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob, "
                                   "PRIMARY KEY (tile_row, tile_column, zoom_level)) WITHOUT ROWID";
                content.extra_sql.clear();
            } },
        { "a partial index besides the full one",
            [](MbtilesContent& content) {
                // A partial index next to the full one is ignored rather than refused.
                content.extra_sql.push_back("CREATE UNIQUE INDEX partial ON tiles (zoom_level, tile_column, tile_row) WHERE zoom_level > 5");
            } },
        { "tile of exactly 2 MiB", [](MbtilesContent& content) { content.tiles = { tile(0, 0, 0, png_tile(256, 256, max_tile_bytes)) }; } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        MbtilesContent content;
        test.change(content);
        const auto result = validate(content);
        EXPECT_TRUE(result.has_value()) << result.error();
    }
}

TEST_F(ValidatePackTest, DerivesTheRecord)
{
    MbtilesContent content;
    // Surrounding spaces and upper case still give TileFormat::Jpg.
    set_metadata(content, "format", text(" JPEG "));
    // The name expected below has the control characters and the trailing space gone, and the 200
    // letters cut to 160.
    set_metadata(content, "name", text("\x01\x02" + std::string(200, 'K') + " "));
    set_metadata(content, "attribution", text("  © Kartverket\t"));
    set_metadata(content, "bounds", text("-80, -40, -10, -5"));
    // The tiles are listed out of zoom order, yet min_zoom and max_zoom must come out as 2 and 9.
    content.tiles = { tile(5, 3, 4, jpeg_tile()), tile(2, 1, 1, jpeg_tile(512, 512, 0xC2)), tile(9, 0, 0, jpeg_tile()) };

    // The import time must fall between two readings of the same clock, both converted to
    // milliseconds since the epoch like imported_at.
    const auto before = std::chrono::system_clock::now();
    const auto result = validate(content);
    const auto after = std::chrono::system_clock::now();
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->id, "the-id");
    EXPECT_EQ(result->bytes, 4321u);
    EXPECT_EQ(result->format, TileFormat::Jpg);
    EXPECT_EQ(result->min_zoom, 2);
    EXPECT_EQ(result->max_zoom, 9);
    EXPECT_EQ(result->name, std::string(160, 'K'));
    EXPECT_EQ(result->attribution, "© Kartverket");
    EXPECT_EQ(result->bounds, (Bounds { -80, -40, -10, -5 }));
    const auto millis = [](auto time) {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
    };
    EXPECT_GE(result->imported_at, millis(before));
    EXPECT_LE(result->imported_at, millis(after));
}

TEST_F(ValidatePackTest, FallsBackToDefaultsAndComputedBounds)
{
    const struct {
        std::string label;
        std::function<void(MbtilesContent&)> change;
        std::string name;
    } cases[] = {
        { "no name entry", [](MbtilesContent& content) { std::erase_if(content.metadata, [](const auto& row) { return row.first == text("name"); }); }, "Mitt offlinekart" },
        { "name of controls and spaces", [](MbtilesContent& content) { set_metadata(content, "name", text("\x01\x02 \t \x7f")); }, "Mitt offlinekart" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        MbtilesContent content;
        // An attribution of spaces only must become no attribution at all.
        set_metadata(content, "attribution", text("   "));
        test.change(content);
        const auto result = validate(content);
        ASSERT_TRUE(result.has_value()) << result.error();
        EXPECT_EQ(result->name, test.name);
        EXPECT_FALSE(result->attribution.has_value());
        // Zoom 0 is the only zoom left, and its single tile covers the whole grid. The computed
        // bounds therefore span all longitudes and equal latitudes north and south.
        EXPECT_EQ(result->min_zoom, 0);
        EXPECT_EQ(result->max_zoom, 0);
        EXPECT_EQ(result->bounds.west, -180.0);
        EXPECT_EQ(result->bounds.east, 180.0);
        EXPECT_DOUBLE_EQ(result->bounds.south, -85.0511287798066);
        EXPECT_DOUBLE_EQ(result->bounds.north, 85.0511287798066);
    }
}

// Scanning the tiles in two halves at once answers exactly what one scan answers: the same
// record, or the same fault at the same row, wherever in the table it lies.
TEST_F(ValidatePackTest, ScanInHalvesAnswersAsOneScan)
{
    // 40 tiles on zooms 4 to 6; `at` is the row a case changes, counted from the first.
    const auto tiles_with = [](std::size_t at, TileRow changed) {
        // Tile i gets zoom 4 + i % 3, column i % 16 and row i / 3. For example, i = 5 gives zoom
        // 6, column 5, row 1. Because i / 3 and i % 3 together fix i, no two tiles share an
        // address, and every row up to 13 fits inside the 16-row grid of zoom 4.
        return [at, changed](MbtilesContent& content) {
            content.tiles.clear();
            for (int i = 0; i < 40; ++i)
                content.tiles.push_back(tile(4 + i % 3, i % 16, i / 3));
            // With at = none, nothing is replaced.
            if (at < content.tiles.size())
                content.tiles[at] = changed;
        };
    };
    const auto none = std::numeric_limits<std::size_t>::max();
    const struct {
        std::string label;
        std::function<void(MbtilesContent&)> change;
    } cases[] = {
        { "valid tiles on three zooms", tiles_with(none, {}) },
        { "no image in the first half", tiles_with(3, tile(4, 1, 1, Bytes(64, 0x42))) },
        { "zoom as text in the second half",
            [&](MbtilesContent& content) {
                content.tiles_table = untyped_tiles;
                // Text in the untyped zoom column at tile 31 of 40.
                tiles_with(31, { text("5"), integer(0), integer(0), png_tile() })(content);
            } },
        { "JPEG tile in the second half", tiles_with(38, tile(6, 2, 2, jpeg_tile())) },
        { "bad tiles in both halves",
            [&](MbtilesContent& content) {
                // Zoom 5 has 32 rows and zoom 6 has 64, so rows 40 and 100 both lie outside the
                // grid. Both scans must report the same one of the two faults.
                tiles_with(30, tile(5, 1, 40))(content);
                content.tiles[5] = tile(6, 3, 100);
            } },
        { "table without rowid",
            [&](MbtilesContent& content) {
                content.tiles_table = "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, "
                                      "tile_data blob, PRIMARY KEY (zoom_level, tile_column, tile_row)) WITHOUT ROWID";
                content.extra_sql.clear();
                // A WITHOUT ROWID table has no rowid and keeps its rows in primary-key order
                // rather than in the order written.
                tiles_with(none, {})(content);
            } },
        { "one tile", [](MbtilesContent&) {} },
        { "no tiles", [](MbtilesContent& content) { content.tiles.clear(); } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        MbtilesContent content;
        test.change(content);
        const auto file = write(content);
        // Both scans read the same file with the same arguments; only the scan mode differs.
        const auto whole = inspect_pack(file, "id", 1, PackFileAccess::ReadOnly, nullptr, TileScan::Whole);
        const auto halves = inspect_pack(file, "id", 1, PackFileAccess::ReadOnly, nullptr, TileScan::InHalves);
        ASSERT_EQ(halves.has_value(), whole.has_value());
        if (whole) {
            EXPECT_EQ(halves->tiles, whole->tiles);
            Pack expected = whole->pack;
            // Each scan stamps its own import time, so halves' time is copied in before the
            // records are compared.
            expected.imported_at = halves->pack.imported_at;
            EXPECT_EQ(halves->pack, expected);
            continue;
        }
        // On failure, every field of the error must match, including how many rows came before the
        // bad tile and its first bytes.
        EXPECT_EQ(halves.error().message, whole.error().message);
        EXPECT_EQ(halves.error().check, whole.error().check);
        EXPECT_EQ(halves.error().subject, whole.error().subject);
        ASSERT_EQ(halves.error().tile.has_value(), whole.error().tile.has_value());
        if (whole.error().tile) {
            EXPECT_EQ(halves.error().tile->rows_before, whole.error().tile->rows_before);
            EXPECT_EQ(halves.error().tile->zoom.shown, whole.error().tile->zoom.shown);
            EXPECT_EQ(halves.error().tile->row.shown, whole.error().tile->row.shown);
            EXPECT_EQ(halves.error().tile->first_bytes, whole.error().tile->first_bytes);
        }
    }
}

TEST_F(ValidatePackTest, RefusesFilesThatAreNoPack)
{
    const auto missing = dir_.path() / "missing.mbtiles";
    const auto result = validate_pack(missing, "id", 0);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Kartpakken kunne ikke åpnes som SQLite.");
    // A failed open must not create the file.
    EXPECT_FALSE(std::filesystem::exists(missing));

    const auto text_file = dir_.path() / "text.mbtiles";
    // A file that exists but holds no SQLite database gets a different message from a missing one.
    std::ofstream(text_file) << std::string(4096, 'x');
    const auto refused = validate_pack(text_file, "id", 4096);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Ugyldig SQLite-kartpakke.");
}

TEST_F(ValidatePackTest, ReportsADamagedTileTable)
{
    MbtilesContent content;
    content.tiles.clear();
    // 64 tiles of 3000 bytes each fill enough pages that the second half of the file holds tile
    // data.
    for (int column = 0; column < 64; ++column)
        content.tiles.push_back(tile(6, column, 0, png_tile(256, 256, 3000)));
    const auto file = write(content);
    // Overwrite the second half of the file, where the tile pages lie.
    const auto size = std::filesystem::file_size(file);
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    // size / 2 rounds down and the write covers size - size / 2 bytes, so it ends at the old end
    // and the length stays size. For a size of 9, it seeks to 4 and writes 5 bytes.
    bytes.seekp(std::streamoff(size / 2));
    bytes << std::string(size - size / 2, '\xA5');
    bytes.close();

    const auto result = validate_pack(file, "id", size);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), damaged);
}

TEST(OpenPackDb, GuardsTheConnection)
{
    TempDir dir;
    const auto file = dir.path() / "guarded.mbtiles";
    testing::write_mbtiles(file, MbtilesContent {});

    // sqlite3_limit with -1 reads each limit without changing it.
    const auto db = open_pack_db(file, tile_read_budget);
    ASSERT_TRUE(db.has_value()) << db.error();
    // The fault table's tile of 2,101,249 bytes is one over this limit, which is why it fails as
    // damaged rather than as too large.
    EXPECT_EQ(sqlite3_limit(db->handle(), SQLITE_LIMIT_LENGTH, -1), 2'101'248);
    EXPECT_EQ(sqlite3_limit(db->handle(), SQLITE_LIMIT_SQL_LENGTH, -1), 16'384);
    EXPECT_EQ(sqlite3_limit(db->handle(), SQLITE_LIMIT_EXPR_DEPTH, -1), 32);
    // The connection must refuse writes.
    EXPECT_NE(sqlite3_exec(db->handle(), "DELETE FROM tiles", nullptr, nullptr, nullptr), SQLITE_OK);
    // A blob one byte over the length limit must be refused.
    EXPECT_NE(sqlite3_exec(db->handle(), "SELECT length(zeroblob(2101249))", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST(OpenPackDb, InterruptsStatementsPastTheBudget)
{
    TempDir dir;
    const auto file = dir.path() / "budget.mbtiles";
    testing::write_mbtiles(file, MbtilesContent {});
    constexpr auto long_query = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 1000000) SELECT count(*) FROM c";

    const auto generous = open_pack_db(file, validation_budget);
    ASSERT_TRUE(generous.has_value());
    // validation_budget leaves time for a count over a million recursive rows.
    EXPECT_EQ(sqlite3_exec(generous->handle(), long_query, nullptr, nullptr, nullptr), SQLITE_OK);

    // A zero budget is already spent when the query starts, so it must end with SQLITE_INTERRUPT.
    const auto spent = open_pack_db(file, std::chrono::seconds(0));
    ASSERT_TRUE(spent.has_value());
    EXPECT_EQ(sqlite3_exec(spent->handle(), long_query, nullptr, nullptr, nullptr), SQLITE_INTERRUPT);
}

}
}
