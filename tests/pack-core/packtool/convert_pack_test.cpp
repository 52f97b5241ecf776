#include "packtool/convert_pack.h"

#include "pack/import_file.h"
#include "pack/library_state.h"
#include "pack/validate_pack.h"
#include "source_pack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

namespace skarvel::packtool {
namespace {

using pack::testing::jpeg_tile;
using pack::testing::png_tile;
using pack::testing::TempDir;
using testing::Bytes;
using testing::SourceLayout;
using testing::SourcePack;
using ::testing::HasSubstr;

// The message of a failed result, or "" for a success: lets one assertion show either.
struct MessageOrEmpty {
    template<typename T>
    friend std::string operator|(const Result<T>& result, MessageOrEmpty)
    {
        return result ? std::string() : result.error();
    }
} constexpr message_or_empty;

struct LayoutCase {
    const char* name;
    SourceLayout layout;
    // What the program answers for the source as it is.
    const char* refused_with;
    // A change the report must mention.
    const char* change;
};

class ConvertLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Every layout: the program refuses the source, the converted pack passes the program's
// validation and import, and every tile is there byte for byte at its address.
TEST_P(ConvertLayouts, ConvertedPackImportsWithEveryTileUnchanged)
{
    const auto& param = GetParam();
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    const auto output = directory.path() / "ny.mbtiles";
    const SourcePack pack = testing::sample_pack(param.layout);
    testing::write_source_pack(source, pack);
    const auto source_bytes = testing::directory_snapshot(directory.path());

    const auto refused = pack::validate_pack(source, "id", std::filesystem::file_size(source));
    if (param.refused_with == nullptr)
        EXPECT_TRUE(refused.has_value()) << refused.error();
    else
        EXPECT_EQ(refused | message_or_empty, param.refused_with);

    const auto converted = convert_pack(source, output, {});
    ASSERT_TRUE(converted.has_value()) << converted.error();
    EXPECT_EQ(converted->result.tiles, pack.tiles.size());
    EXPECT_THAT(converted->changes, ::testing::Contains(HasSubstr(param.change)));

    const auto accepted = pack::validate_pack(output, "id", std::filesystem::file_size(output));
    ASSERT_TRUE(accepted.has_value()) << accepted.error();
    EXPECT_EQ(accepted->name, "Skjærgården");
    EXPECT_EQ(accepted->format, pack::TileFormat::Png);
    EXPECT_EQ(accepted->min_zoom, 2);
    EXPECT_EQ(accepted->max_zoom, 3);

    const auto library = pack::open_library(directory.path() / "data");
    ASSERT_TRUE(library.has_value());
    const auto imported = pack::import_file(**library, output);
    ASSERT_TRUE(imported.has_value()) << imported.error();
    const auto library_copy = (*library)->directory() / (imported->pack.id + ".mbtiles");

    const auto expected = testing::read_all_tiles(source);
    ASSERT_EQ(expected.size(), pack.tiles.size());
    EXPECT_EQ(testing::read_all_tiles(output), expected);
    EXPECT_EQ(testing::read_all_tiles(library_copy), expected);

    // The source is as it was, and only the new pack (and the library) joined it.
    auto after = testing::directory_snapshot(directory.path());
    EXPECT_EQ(after.erase("ny.mbtiles"), 1u);
    EXPECT_EQ(after.erase("data"), 1u);
    EXPECT_EQ(after, source_bytes);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ConvertLayouts,
    ::testing::Values(
        LayoutCase { "plain", SourceLayout::Plain, nullptr, "" },
        LayoutCase { "view", SourceLayout::ViewOverMapAndImages,
            "MBTiles må inneholde vanlige metadata- og tiles-tabeller.", "«tiles» var en visning" },
        LayoutCase { "no_format", SourceLayout::NoFormatRow,
            "Bare rasterkart i PNG eller JPEG støttes. Velg en raster-MBTiles-pakke.", "La til «format» = «png»" },
        LayoutCase { "no_index", SourceLayout::NoCoordinateIndex,
            "Kartpakken mangler en koordinatindeks for rask og stabil visning.", "ingen unik koordinatindeks" },
        LayoutCase { "non_unique_index", SourceLayout::NonUniqueCoordinateIndex,
            "Kartpakken mangler en koordinatindeks for rask og stabil visning.", "ingen unik koordinatindeks" },
        LayoutCase { "numeric_metadata", SourceLayout::NumericMetadata, "Ugyldig kartinformasjon.",
            "«minzoom» var lagret som tall" },
        LayoutCase { "bounds_with_spaces", SourceLayout::BoundsWithStraySpaces,
            "Kartpakken har ugyldig geografisk avgrensning.", "«bounds» er skrevet som «4.5,58.1,11.2,62»" }),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct RefusalCase {
    const char* name;
    // Changes the sample pack into one that cannot be converted.
    void (*spoil)(SourcePack&);
    const char* message;
};

class ConvertRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ConvertRefusals, RefusesWithItsMessageAndLeavesNothing)
{
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    SourcePack pack = testing::sample_pack(SourceLayout::NoCoordinateIndex);
    GetParam().spoil(pack);
    testing::write_source_pack(source, pack);
    const auto before = testing::directory_snapshot(directory.path());

    const auto converted = convert_pack(source, directory.path() / "ny.mbtiles", {});
    ASSERT_FALSE(converted.has_value());
    EXPECT_EQ(converted.error(), GetParam().message);
    EXPECT_EQ(testing::directory_snapshot(directory.path()), before);
}

Bytes webp_tile()
{
    Bytes bytes { 'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ' };
    bytes.resize(64, 0);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Refusals, ConvertRefusals,
    ::testing::Values(
        RefusalCase { "webp_tile", [](SourcePack& pack) { pack.tiles[5].data = webp_tile(); },
            "Kartpakken inneholder WebP-bilder. Programmet viser bare PNG og JPEG; lag kartpakken på nytt med PNG- eller "
            "JPEG-fliser (flisen på zoom 3, kolonne 1, rad 5)." },
        RefusalCase { "webp_format_row",
            [](SourcePack& pack) { pack.metadata[1].second = std::string("webp"); },
            "Kartpakken består av WebP-bilder (format «webp»). Programmet viser bare PNG og JPEG; lag kartpakken på nytt med "
            "PNG- eller JPEG-fliser." },
        RefusalCase { "vector_tiles",
            [](SourcePack& pack) {
                pack.metadata[1].second = std::string("png");
                pack.tiles[0].data = Bytes { 0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03, 0xE3, 0x62 };
            },
            "Kartpakken inneholder vektorfliser. Programmet viser bare rasterkart; lag kartpakken på nytt med PNG- eller "
            "JPEG-fliser (flisen på zoom 2, kolonne 0, rad 1)." },
        RefusalCase { "vector_format_row", [](SourcePack& pack) { pack.metadata[1].second = std::string("pbf"); },
            "Kartpakken inneholder vektorfliser (format «pbf»). Programmet viser bare rasterkart; lag kartpakken på nytt med "
            "PNG- eller JPEG-fliser." },
        RefusalCase { "mixed_formats", [](SourcePack& pack) { pack.tiles[7].data = jpeg_tile(); },
            "Kartpakken blander PNG- og JPEG-fliser. En kartpakke kan bare ha ett bildeformat (flisen på zoom 3, kolonne 3, "
            "rad 5)." },
        RefusalCase { "duplicate_address",
            [](SourcePack& pack) { pack.tiles.push_back({ 3, 6, 5, png_tile(256, 256, 321) }); },
            "Kartpakken har to fliser på samme sted, og det er uklart hvilken som skal brukes (flisene på zoom 3, kolonne 6, "
            "rad 5)." },
        RefusalCase { "not_an_image", [](SourcePack& pack) { pack.tiles[2].data = Bytes(40, 0x41); },
            "Kartflisen er ikke et gyldig PNG- eller JPEG-bilde (flisen på zoom 2, kolonne 2, rad 1)." },
        RefusalCase { "address_outside_zoom", [](SourcePack& pack) { pack.tiles[0].column = 4; },
            "Ugyldig kartkoordinat (flisen på zoom 2, kolonne 4, rad 1)." }),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(ConvertOutput, KeepsAnExistingFileUnlessForcedAndNeverReplacesTheSource)
{
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    const auto output = directory.path() / "ny.mbtiles";
    testing::write_source_pack(source, testing::sample_pack(SourceLayout::ViewOverMapAndImages));
    std::filesystem::copy_file(source, output);
    const auto before = testing::directory_snapshot(directory.path());

    const auto kept = convert_pack(source, output, {});
    EXPECT_EQ(kept | message_or_empty, output.native() + " finnes allerede. Velg et annet navn, eller bruk --force for å erstatte filen.");
    EXPECT_EQ(testing::directory_snapshot(directory.path()), before);

    const auto itself = convert_pack(source, source, { .existing = ExistingOutput::Replace });
    EXPECT_EQ(itself | message_or_empty, "Den nye kartpakken kan ikke erstatte originalen. Velg et annet navn.");
    const auto wrong_name = convert_pack(source, directory.path() / "ny.sqlite", {});
    EXPECT_THAT(wrong_name | message_or_empty, HasSubstr("slutter med .mbtiles"));
    EXPECT_EQ(testing::directory_snapshot(directory.path()), before);

    const auto replaced = convert_pack(source, output, { .existing = ExistingOutput::Replace });
    ASSERT_TRUE(replaced.has_value()) << replaced.error();
    EXPECT_TRUE(pack::validate_pack(output, "id", std::filesystem::file_size(output)).has_value());
    EXPECT_EQ(testing::directory_snapshot(directory.path()).size(), before.size());
}

// The coordinate index is kept up while the tiles come in its order; a tile out of that order
// halfway through makes it be built afresh at the end, and the pack is whole either way.
TEST(ConvertOutput, TilesOutOfIndexOrderStillGetACompleteIndex)
{
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    const auto output = directory.path() / "ny.mbtiles";
    SourcePack pack = testing::sample_pack(SourceLayout::ViewOverMapAndImages);
    std::swap(pack.tiles[8], pack.tiles[10]);
    testing::write_source_pack(source, pack);

    const auto converted = convert_pack(source, output, {});
    ASSERT_TRUE(converted.has_value()) << converted.error();
    EXPECT_EQ(converted->result.tiles, pack.tiles.size());
    const auto accepted = pack::validate_pack(output, "id", std::filesystem::file_size(output));
    ASSERT_TRUE(accepted.has_value()) << accepted.error();
    EXPECT_EQ(testing::read_all_tiles(output), testing::read_all_tiles(source));
}

// What a log beside the source holds is left out, as the import leaves it out, and said so.
TEST(ConvertOutput, TellsThatALogBesideTheSourceIsLeftOut)
{
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    testing::write_source_pack(source, testing::sample_pack(SourceLayout::Plain));
    std::ofstream(source.native() + "-wal") << std::string(64, 'w');
    const auto converted = convert_pack(source, directory.path() / "ny.mbtiles", {});
    ASSERT_TRUE(converted.has_value()) << converted.error();
    EXPECT_THAT(converted->changes, ::testing::Contains(HasSubstr("kilde.mbtiles-wal")));
    EXPECT_EQ(std::filesystem::file_size(source.native() + "-wal"), 64u);
}

TEST(ConvertOutput, StopsWhenAskedAndLeavesNothing)
{
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    testing::write_source_pack(source, testing::sample_pack(SourceLayout::Plain));
    const auto before = testing::directory_snapshot(directory.path());
    std::atomic<bool> stop { true };
    const auto converted = convert_pack(source, directory.path() / "ny.mbtiles", { .stop = &stop });
    EXPECT_EQ(converted | message_or_empty, "Konverteringen ble avbrutt. Ingen ny kartpakke er skrevet.");
    EXPECT_EQ(testing::directory_snapshot(directory.path()), before);
}

TEST(ConvertOutput, ReportsProgressOfEveryStage)
{
    TempDir directory;
    const auto source = directory.path() / "kilde.mbtiles";
    testing::write_source_pack(source, testing::sample_pack(SourceLayout::Plain));
    std::vector<ConvertProgress> seen;
    const auto converted = convert_pack(source, directory.path() / "ny.mbtiles",
        { .count_tiles = true, .progress = [&](const ConvertProgress& step) { seen.push_back(step); } });
    ASSERT_TRUE(converted.has_value()) << converted.error();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().stage, ConvertStage::Copying);
    EXPECT_EQ(seen.front().tiles_done, 0u);
    const auto last_copy = std::find_if(seen.rbegin(), seen.rend(),
        [](const ConvertProgress& step) { return step.stage == ConvertStage::Copying; });
    ASSERT_NE(last_copy, seen.rend());
    EXPECT_EQ(last_copy->tiles_done, 12u);
    EXPECT_EQ(last_copy->tiles_total, std::optional<std::uint64_t>(12));
    EXPECT_EQ(seen.back().stage, ConvertStage::Checking);
}

}
}
