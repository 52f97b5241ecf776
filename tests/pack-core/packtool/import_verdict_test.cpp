// The tool's verdict on every kind of file the program's import meets equals what the import
// does with it: the same pack taken (as it is or converted), or the same message.

#include "pack/import_file.h"
#include "pack/library_state.h"
#include "packtool/library_conversion.h"
#include "packtool/pack_examination.h"
#include "source_pack.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <variant>

namespace skarvel::packtool {
namespace {

using pack::testing::png_tile;
using pack::testing::TempDir;
using testing::Bytes;
using testing::SourceLayout;
using testing::SourcePack;

// Opens the written pack file directly with SQLite and runs `sql` on it, so a case can change the
// database after write_source_pack has built it; when the statements fail, SQLite's message is
// printed with the failed assertion.
void execute(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Sixteen fixed leading bytes followed by zero padding, 64 bytes in all, used in place of the
// sample's PNG tile data.
Bytes webp_tile()
{
    Bytes bytes { 'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ' };
    bytes.resize(64, 0);
    return bytes;
}

// A fixed twelve-byte tile body that the vector case puts in place of every PNG tile.
Bytes vector_tile()
{
    return { 0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03, 0xE3, 0x62 };
}

// Overwrites the value of the first metadata entry whose key holds the string `name`; keys held as
// the variant's other alternative are skipped. Only when none matches is a new pair appended, so a
// name already present never gets a second entry from this call.
void set_metadata(SourcePack& pack, const std::string& name, std::string value)
{
    for (auto& [key, stored] : pack.metadata) {
        if (std::holds_alternative<std::string>(key) && std::get<std::string>(key) == name) {
            stored = std::move(value);
            return;
        }
    }
    pack.metadata.push_back({ name, std::move(value) });
}

// Converted must match the examination's `converts` flag; Taken and Refused both expect it false,
// and only Refused expects the import to fail.
enum class Expected { Taken, Converted, Refused };

// One parameter of the ToolVerdict suite; `name` also becomes the generated test's name.
struct VerdictCase {
    const char* name;
    SourceLayout layout;
    // Changes the sample before it is written; may be empty.
    void (*spoil)(SourcePack&);
    // Run on the written file; may be null.
    const char* sql;
    // The file's name in place of "kart.mbtiles"; may be null.
    const char* file_name;
    Expected expected;
};

class ToolVerdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(ToolVerdict, EqualsTheImport)
{
    const auto& param = GetParam();
    TempDir directory;
    // A case's `file_name` replaces the default, which lets the extension cases change only the
    // name while the content stays the plain sample.
    const auto file = directory.path() / (param.file_name == nullptr ? "kart.mbtiles" : param.file_name);
    SourcePack pack = testing::sample_pack(param.layout);
    // The spoil runs on the in-memory sample, before anything is written; `sql` runs afterwards on
    // the file.
    if (param.spoil != nullptr)
        param.spoil(pack);
    testing::write_source_pack(file, pack);
    if (param.sql != nullptr)
        execute(file, param.sql);
    // A fresh library under `data` in the same temporary folder, so every case imports into an
    // empty library.
    const auto library = pack::open_library(directory.path() / "data");
    ASSERT_TRUE(library.has_value());

    const auto examination = examine_pack(file);
    // The converter is passed so that convertible layouts are converted rather than refused, which
    // the Converted cases rely on.
    const auto imported = pack::import_file(**library, file, library_converter());

    // The tool and the import must agree on taking or refusing before any finer comparison.
    EXPECT_EQ(examination.accepted.has_value(), imported.has_value());
    EXPECT_EQ(examination.converts, param.expected == Expected::Converted);
    EXPECT_EQ(imported.has_value(), param.expected != Expected::Refused)
        << (imported ? "" : imported.error());
    if (imported && examination.accepted) {
        // The import assigns `id` and `imported_at` itself, so those two are copied from the
        // import's pack into the tool's before the comparison; every other field must be equal.
        auto tool_pack = examination.accepted->pack;
        tool_pack.id = imported->pack.id;
        tool_pack.imported_at = imported->pack.imported_at;
        EXPECT_EQ(tool_pack, imported->pack);
        EXPECT_TRUE(examination.import_refusal.empty());
    } else if (!imported) {
        EXPECT_EQ(examination.import_refusal, imported.error());
    }
}

INSTANTIATE_TEST_SUITE_P(PackKinds, ToolVerdict,
    ::testing::Values(
        VerdictCase { "plain", SourceLayout::Plain, nullptr, nullptr, nullptr, Expected::Taken },
        VerdictCase { "upper_case_extension", SourceLayout::Plain, nullptr, nullptr, "KART.MBTILES", Expected::Taken },
        VerdictCase { "view_over_map_and_images", SourceLayout::ViewOverMapAndImages, nullptr, nullptr, nullptr, Expected::Converted },
        VerdictCase { "no_format_row", SourceLayout::NoFormatRow, nullptr, nullptr, nullptr, Expected::Converted },
        VerdictCase { "no_coordinate_index", SourceLayout::NoCoordinateIndex, nullptr, nullptr, nullptr, Expected::Converted },
        VerdictCase { "non_unique_index", SourceLayout::NonUniqueCoordinateIndex, nullptr, nullptr, nullptr, Expected::Converted },
        VerdictCase { "numeric_metadata", SourceLayout::NumericMetadata, nullptr, nullptr, nullptr, Expected::Converted },
        VerdictCase { "careless_bounds", SourceLayout::BoundsWithStraySpaces, nullptr, nullptr, nullptr, Expected::Converted },
        VerdictCase { "webp_tiles", SourceLayout::Plain,
            [](SourcePack& pack) {
                for (auto& tile : pack.tiles)
                    tile.data = webp_tile();
                // The declared format is changed along with the tiles, so the metadata agrees with
                // the tile data.
                set_metadata(pack, "format", "webp");
            },
            nullptr, nullptr, Expected::Refused },
        VerdictCase { "vector_tiles", SourceLayout::Plain,
            [](SourcePack& pack) {
                for (auto& tile : pack.tiles)
                    tile.data = vector_tile();
                set_metadata(pack, "format", "pbf");
            },
            nullptr, nullptr, Expected::Refused },
        VerdictCase { "one_webp_tile_among_png", SourceLayout::Plain, [](SourcePack& pack) { pack.tiles[6].data = webp_tile(); },
            nullptr, nullptr, Expected::Refused },
        VerdictCase { "jpeg_mixed_with_png", SourceLayout::Plain,
            [](SourcePack& pack) { pack.tiles[3].data = pack::testing::jpeg_tile(); }, nullptr, nullptr, Expected::Refused },
        VerdictCase { "oversized_tile", SourceLayout::Plain, [](SourcePack& pack) { pack.tiles[6].data = png_tile(4096, 256); },
            nullptr, nullptr, Expected::Refused },
        VerdictCase { "xyz_rows", SourceLayout::Plain,
            [](SourcePack& pack) { pack.metadata.push_back({ std::string("scheme"), std::string("xyz") }); }, nullptr, nullptr,
            Expected::Refused },
        VerdictCase { "no_tiles", SourceLayout::Plain, [](SourcePack& pack) { pack.tiles.clear(); }, nullptr, nullptr,
            Expected::Refused },
        VerdictCase { "no_metadata_table", SourceLayout::Plain, nullptr, "DROP TABLE metadata", nullptr, Expected::Converted },
        VerdictCase { "wrong_extension", SourceLayout::Plain, nullptr, nullptr, "kart.sqlite", Expected::Refused }),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Files that are no SQLite database at all, or too small to be a pack.
TEST(ToolVerdict, EqualsTheImportForFilesThatAreNoPack)
{
    // Raw file content, written without building an SQLite pack.
    struct Case {
        const char* name;
        std::string content;
    };
    // 600 bytes of text, 100 bytes, and SQLite's 16-byte header string followed by 2000 filler
    // bytes, which looks like a database at its start but cannot be read as one.
    const Case cases[] = {
        { "text", std::string(600, 'x') },
        { "too_small", std::string(100, 'x') },
        { "damaged_database", std::string("SQLite format 3\0", 16) + std::string(2000, '\x07') },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TempDir directory;
        const auto file = directory.path() / "kart.mbtiles";
        // Written in binary mode so the bytes land exactly as given.
        std::ofstream(file, std::ios::binary) << test.content;
        const auto library = pack::open_library(directory.path() / "data");
        ASSERT_TRUE(library.has_value());
        const auto imported = pack::import_file(**library, file, library_converter());
        // Each of these must be refused by the import before the tool's verdict is compared with
        // it.
        ASSERT_FALSE(imported.has_value());
        const auto examination = examine_pack(file);
        EXPECT_FALSE(examination.accepted.has_value());
        // The refusal message, not only the outcome, must match.
        EXPECT_EQ(examination.import_refusal, imported.error());
    }
}

}
}
