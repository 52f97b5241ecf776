// The program's import of packs in the layouts tile tools write, of packs it cannot take, and of
// packs it holds already; and the tool's verdict, checked against the import and the conversion.

#include "pack/import_file.h"
#include "pack/library_state.h"
#include "pack/pack_json.h"
#include "packtool/convert_pack.h"
#include "packtool/library_conversion.h"
#include "packtool/pack_examination.h"
#include "source_pack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace skarvel::packtool {
namespace {

using pack::testing::TempDir;
using testing::Bytes;
using testing::SourceLayout;
using testing::SourcePack;
using ::testing::HasSubstr;

std::string file_content(const std::filesystem::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>() };
}

// Whether `convert` makes a pack of `source` that the program accepts.
bool converts(const std::filesystem::path& source)
{
    TempDir output;
    return convert_pack(source, output.path() / "ny.mbtiles", {}).has_value();
}

class ImportLayouts : public ::testing::TestWithParam<SourceLayout> {};

// Every layout imports through the program's import with every tile byte for byte at its
// address; the plain one as a byte copy. The same file again finds the pack already there.
TEST_P(ImportLayouts, ImportsEveryTileUnchangedAndKeepsOneCopy)
{
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    testing::write_source_pack(source, testing::sample_pack(GetParam()));
    const auto source_bytes = file_content(source);
    const auto library = pack::open_library(directory.path() / "data");
    ASSERT_TRUE(library.has_value());

    const auto imported = pack::import_file(**library, source, library_converter());
    ASSERT_TRUE(imported.has_value()) << imported.error();
    EXPECT_FALSE(imported->already_in_library);
    EXPECT_EQ(imported->pack.name, "Skjærgården");
    EXPECT_EQ(imported->pack.min_zoom, 2);
    EXPECT_EQ(imported->pack.max_zoom, 3);
    const auto stored = (*library)->directory() / (imported->pack.id + ".mbtiles");
    EXPECT_EQ(testing::read_all_tiles(stored), testing::read_all_tiles(source));
    if (GetParam() == SourceLayout::Plain) {
        EXPECT_EQ(file_content(stored), source_bytes);
    }
    EXPECT_EQ(file_content(source), source_bytes) << "the chosen file is only read";

    const auto before = testing::directory_snapshot((*library)->directory());
    EXPECT_EQ(before.size(), 2u);
    const auto again = pack::import_file(**library, source, library_converter());
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_TRUE(again->already_in_library);
    EXPECT_EQ(again->pack, imported->pack);
    EXPECT_EQ(testing::directory_snapshot((*library)->directory()), before);
    const std::string record = pack::pack_to_json(imported->pack);
    EXPECT_EQ(pack::imported_pack_json(*imported), record);
    EXPECT_EQ(pack::imported_pack_json(*again), record.substr(0, record.size() - 1) + R"(,"alreadyImported":true})");

    const auto examination = examine_pack(source);
    ASSERT_TRUE(examination.accepted.has_value()) << examination.import_refusal;
    EXPECT_EQ(examination.converts, GetParam() != SourceLayout::Plain);
    EXPECT_TRUE(converts(source));
    EXPECT_EQ((*library)->import_progress().read().stage, pack::ImportStage::Idle);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImportLayouts,
    ::testing::Values(SourceLayout::Plain, SourceLayout::ViewOverMapAndImages, SourceLayout::NoFormatRow,
        SourceLayout::NoCoordinateIndex, SourceLayout::NonUniqueCoordinateIndex, SourceLayout::NumericMetadata,
        SourceLayout::BoundsWithStraySpaces));

void execute(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct RefusalCase {
    const char* name;
    // Changes the view-layout sample before it is written.
    void (*spoil)(SourcePack&);
    // Run on the written file, for what the fixture does not write by itself.
    const char* sql;
    const char* reason;
};

class ImportRefusals : public ::testing::TestWithParam<RefusalCase> {};

// A pack no conversion can help is refused with the reason, leaves nothing in the library, and
// the tool refuses it in the import's words.
TEST_P(ImportRefusals, RefusesWithTheReasonAndLeavesNothing)
{
    const auto& param = GetParam();
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    SourcePack pack = testing::sample_pack(SourceLayout::ViewOverMapAndImages);
    if (param.spoil != nullptr)
        param.spoil(pack);
    testing::write_source_pack(source, pack);
    if (param.sql != nullptr)
        execute(source, param.sql);
    const auto library = pack::open_library(directory.path() / "data");
    ASSERT_TRUE(library.has_value());

    const auto imported = pack::import_file(**library, source, library_converter());
    ASSERT_FALSE(imported.has_value());
    EXPECT_THAT(imported.error(), HasSubstr(param.reason));
    EXPECT_TRUE(testing::directory_snapshot((*library)->directory()).empty());

    const auto examination = examine_pack(source);
    EXPECT_FALSE(examination.accepted.has_value());
    EXPECT_FALSE(converts(source));
    EXPECT_EQ(examination.import_refusal, imported.error());
}

Bytes webp_tile()
{
    Bytes bytes { 'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ' };
    bytes.resize(64, 0);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Refusals, ImportRefusals,
    ::testing::Values(
        RefusalCase { "webp",
            [](SourcePack& pack) {
                for (auto& tile : pack.tiles)
                    tile.data = webp_tile();
            },
            nullptr, "WebP-bilder" },
        RefusalCase { "webp_format_row", [](SourcePack& pack) { pack.metadata.push_back({ std::string("format"), std::string("webp") }); },
            nullptr, "WebP-bilder" },
        RefusalCase { "vector_tiles",
            [](SourcePack& pack) {
                for (auto& tile : pack.tiles)
                    tile.data = Bytes { 0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03, 0xE3, 0x62 };
            },
            nullptr, "vektorfliser" },
        RefusalCase { "vector_format_row", [](SourcePack& pack) { pack.metadata.push_back({ std::string("format"), std::string("pbf") }); },
            nullptr, "vektorfliser" },
        RefusalCase { "nine_byte_stubs",
            [](SourcePack& pack) {
                for (auto& tile : pack.tiles)
                    tile.data = Bytes(9, 0x20);
            },
            nullptr, "Kartflisen er ikke et gyldig PNG- eller JPEG-bilde" },
        RefusalCase { "no_tiles", [](SourcePack& pack) { pack.tiles.clear(); }, nullptr,
            "Kartpakken inneholder ingen kartfliser." },
        RefusalCase { "null_tile", nullptr, "UPDATE images SET tile_data = NULL WHERE tile_id = 'image-1'",
            "Kartpakken inneholder ugyldige rasterfliser" }),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}
}
