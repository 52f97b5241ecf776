/*
 * Tests examine_pack, which checks an MBTiles file as the import would and reports a verdict. Each
 * test builds a fixture with sample_pack in a TempDir and may spoil it in memory. It writes the
 * file with write_source_pack and then compares the examination's fields: accepted or converts,
 * the import's refusal, the message, the failing stage and subject, the findings and, for a tile
 * fault, the tile's stored address. The parameterized suite holds one fault per case. The
 * standalone tests cover refusals before the file is opened, a write-ahead-log pack, names with
 * URI syntax and a leftover log file.
 */
#include "packtool/pack_examination.h"

#include "source_pack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace skarvel::packtool {
namespace {

using pack::testing::png_tile;
using pack::testing::TempDir;
using testing::SourceLayout;
using testing::SourcePack;
using ::testing::Contains;
using ::testing::HasSubstr;

// One row of the fault table: the layout to write, an optional edit of the pack before it is
// written, and every field the examination must report for that file.
struct ExplainCase {
    const char* name;
    SourceLayout layout;
    // nullptr leaves the pack exactly as its layout built it. Otherwise the function changes the
    // in-memory pack, and write_source_pack puts that fault on disk.
    void (*spoil)(SourcePack&);
    const char* message;
    ExaminedStage stage;
    const char* subject;
    const char* finding; // a finding that must be reported, or nullptr
    // Whether the import converts the file, or else refuses it in these words.
    bool converts;
    const char* import_refusal;
};

class ExplainFaults : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(ExplainFaults, NamesTheCheckAndWhereItFailed)
{
    const auto& param = GetParam();
    TempDir directory;
    const auto file = directory.path() / "kart.mbtiles";
    SourcePack pack = testing::sample_pack(param.layout);
    if (param.spoil != nullptr)
        param.spoil(pack);
    testing::write_source_pack(file, pack);

    const auto examination = examine_pack(file);
    // accepted holds a value exactly when the case converts, so a case the import refuses must
    // leave accepted empty.
    EXPECT_EQ(examination.accepted.has_value(), param.converts);
    EXPECT_EQ(examination.converts, param.converts);
    // An empty import_refusal in the table stands for a file the import does not refuse.
    EXPECT_EQ(examination.import_refusal, param.import_refusal);
    EXPECT_EQ(examination.message, param.message);
    EXPECT_EQ(examination.stage, param.stage);
    EXPECT_EQ(examination.subject, param.subject);
    // Cases with a null finding still check message, stage and subject, but leave the findings
    // unchecked.
    if (param.finding != nullptr) {
        EXPECT_THAT(examination.findings, Contains(HasSubstr(param.finding)));
    }
}

// The lambda at the end names each instance after the case's name field, so every name must be
// unique and usable as a test name.
INSTANTIATE_TEST_SUITE_P(Faults, ExplainFaults,
    ::testing::Values(
        ExplainCase { "view", SourceLayout::ViewOverMapAndImages, nullptr,
            "MBTiles må inneholde vanlige metadata- og tiles-tabeller.", ExaminedStage::TableKinds, "tiles",
            "«tiles» er en visning (view): CREATE VIEW tiles", true, "" },
        ExplainCase { "numeric_metadata", SourceLayout::NumericMetadata, nullptr, "Ugyldig kartinformasjon.",
            ExaminedStage::Metadata, "'minzoom'", "Verdien av «minzoom» er lagret som integer", true, "" },
        ExplainCase { "no_format", SourceLayout::NoFormatRow, nullptr,
            "Bare rasterkart i PNG eller JPEG støttes. Velg en raster-MBTiles-pakke.", ExaminedStage::Format, "mangler",
            "Den første flisen er PNG-bilde", true, "" },
        ExplainCase { "webp_format", SourceLayout::Plain,
            [](SourcePack& pack) { pack.metadata[1].second = std::string("webp"); },
            "Bare rasterkart i PNG eller JPEG støttes. Velg en raster-MBTiles-pakke.", ExaminedStage::Format, "'webp'",
            nullptr, false, "Kartpakken består av WebP-bilder (format «webp»). Programmet viser bare PNG og JPEG; lag kartpakken på nytt "
            "med PNG- eller JPEG-fliser." },
        ExplainCase { "non_unique_index", SourceLayout::NonUniqueCoordinateIndex, nullptr,
            "Kartpakken mangler en koordinatindeks for rask og stabil visning.", ExaminedStage::CoordinateIndex, "",
            "Indeks «tile_index» på (zoom_level, tile_column, tile_row), ikke unik.", true, "" },
        ExplainCase { "bounds", SourceLayout::BoundsWithStraySpaces, nullptr,
            "Kartpakken har ugyldig geografisk avgrensning.", ExaminedStage::Bounds, "' 4.5  58.1 , 11.2 ,  62.0 ,'",
            nullptr, true, "" },
        ExplainCase { "scheme", SourceLayout::Plain,
            [](SourcePack& pack) { pack.metadata.push_back({ std::string("scheme"), std::string("xyz") }); },
            "Kartpakken må bruke MBTiles sin TMS-flisrekkefølge.", ExaminedStage::RowOrder, "'xyz'", nullptr, false,
            "Kartpakken oppgir radrekkefølgen «xyz». Programmet bruker MBTiles sin TMS-rekkefølge; lag kartpakken på nytt "
            "med den rekkefølgen." },
        ExplainCase { "bad_tile", SourceLayout::Plain,
            [](SourcePack& pack) {
                // The seventh tile, index 6, becomes an 18-byte blob. The expected finding quotes
                // its length and its first 16 bytes in hex, and the refusal gives its address as
                // zoom 3, column 2, row 5.
                pack.tiles[6].data = { 'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ', 0, 0 };
            },
            "Kartflisen er ikke et gyldig PNG- eller JPEG-bilde.", ExaminedStage::Tiles, "",
            "Flisdata: blob på 18 byte, WebP-bilde; begynner med 52 49 46 46 24 00 00 00 57 45 42 50 56 50 38 20", false,
            "Kartpakken inneholder WebP-bilder. Programmet viser bare PNG og JPEG; lag kartpakken på nytt med PNG- eller "
            "JPEG-fliser (flisen på zoom 3, kolonne 2, rad 5)." }),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(ExplainFaults, GivesTheRefusedTilesAddressAsStored)
{
    TempDir directory;
    const auto file = directory.path() / "kart.mbtiles";
    SourcePack pack = testing::sample_pack(SourceLayout::Plain);
    // The same tile becomes a PNG with one dimension of 4096, which is over the 2048-pixel limit
    // the message states.
    pack.tiles[6].data = png_tile(4096, 256);
    testing::write_source_pack(file, pack);

    const auto examination = examine_pack(file);
    ASSERT_TRUE(examination.tile.has_value());
    EXPECT_EQ(examination.message, "Kartfliser må være mellom 1 og 2048 piksler per side.");
    EXPECT_EQ(examination.tile->zoom.integer, 3);
    EXPECT_EQ(examination.tile->column.integer, 2);
    EXPECT_EQ(examination.tile->row.integer, 5);
    // rows_before is 6 because the replaced tile sits at index 6, with six tile rows stored before
    // it. first_bytes is cut to 16 even though the PNG is longer.
    EXPECT_EQ(examination.tile->rows_before, 6u);
    EXPECT_EQ(examination.tile->first_bytes.size(), 16u);
}

// The import's own checks on the file come first, with the import's messages.
TEST(ExplainFaults, RefusesLikeTheImportBeforeOpening)
{
    TempDir directory;
    const auto named_wrong = directory.path() / "kart.sqlite";
    testing::write_source_pack(named_wrong, testing::sample_pack(SourceLayout::Plain));
    // The .sqlite extension is refused by name alone, although the file is a valid pack.
    EXPECT_EQ(examine_pack(named_wrong).message, "Velg en MBTiles-fil (.mbtiles).");

    const auto link = directory.path() / "lenke.mbtiles";
    // The link's own name ends in .mbtiles, so the name check passes and the link check refuses
    // it. The finding says it is a symbolic link.
    std::filesystem::create_symlink(named_wrong, link);
    const auto linked = examine_pack(link);
    EXPECT_EQ(linked.message, "Velg en vanlig MBTiles-fil.");
    EXPECT_THAT(linked.findings, Contains(HasSubstr("symbolsk lenke til")));

    const auto text = directory.path() / "tekst.mbtiles";
    // 600 bytes of text pass both the name and link checks, so only the content check is left to
    // refuse it. That refusal is reported at the File stage, with the import's own wording.
    std::ofstream(text) << std::string(600, 'x');
    const auto not_sqlite = examine_pack(text);
    EXPECT_EQ(not_sqlite.message, "Filen er ikke en SQLite MBTiles-kartpakke.");
    EXPECT_EQ(not_sqlite.import_refusal, not_sqlite.message);
    EXPECT_EQ(not_sqlite.stage, ExaminedStage::File);
}

TEST(ExaminePack, AcceptsAGoodPackAndLeavesAWriteAheadLogPackUntouched)
{
    TempDir directory;
    const auto file = directory.path() / "kart.mbtiles";
    SourcePack pack = testing::sample_pack(SourceLayout::Plain);
    pack.write_ahead_log = true;
    testing::write_source_pack(file, pack);
    const auto before = testing::directory_snapshot(directory.path());
    // The snapshot must hold the pack file alone, with no log files beside it. Comparing it again
    // after examine_pack then shows the examination created nothing, even though the pack uses a
    // write-ahead log.
    ASSERT_EQ(before.size(), 1u) << "the fixture closes its log";

    const auto examination = examine_pack(file);
    ASSERT_TRUE(examination.accepted.has_value()) << examination.message;
    // Twelve is the sample pack's tile count; the same count appears in the command-line tests.
    EXPECT_EQ(examination.accepted->tiles, 12u);
    EXPECT_EQ(examination.accepted->pack.name, "Skjærgården");
    EXPECT_EQ(testing::directory_snapshot(directory.path()), before);
}

// The immutable form takes a URI; characters that mean something there stay part of the name.
TEST(ExaminePack, OpensFilesWhoseNamesLookLikeUriSyntax)
{
    TempDir directory;
    // The name mixes '#', '?', '=', '&', '%', spaces and non-ASCII letters. It opens only if each
    // character stays part of the path in the URI.
    const auto file = directory.path() / "kart #1 ?mode=rw&x=100% æøå.mbtiles";
    testing::write_source_pack(file, testing::sample_pack(SourceLayout::Plain));
    const auto examination = examine_pack(file);
    EXPECT_TRUE(examination.accepted.has_value()) << examination.message;
}

TEST(ExaminePack, WarnsOfALogWhoseContentTheImportLeavesOut)
{
    TempDir directory;
    const auto file = directory.path() / "kart.mbtiles";
    testing::write_source_pack(file, testing::sample_pack(SourceLayout::Plain));
    // A 100-byte file named like the pack's log sits beside it. The pack is still accepted, and a
    // finding names the log and its size.
    std::ofstream(file.native() + "-wal") << std::string(100, 'w');
    const auto examination = examine_pack(file);
    EXPECT_TRUE(examination.accepted.has_value());
    EXPECT_THAT(examination.findings, Contains(HasSubstr("kart.mbtiles-wal (100 byte)")));
}

}
}
