/*
 * Tests listing a library: which directory entries count as packs, the order (newest import first,
 * ties by identifier), the cap on entries read, and the JSON array form. Also tests the version
 * string, which must move on each import, rename or removal. Packs are placed through
 * LibraryFixture, or imported through import_file where the version must move.
 */
#include "pack/list_library.h"

#include "library_fixture.h"
#include "pack/change_library.h"
#include "pack/import_file.h"
#include "pack/library_version.h"
#include "pack/pack_json.h"

#include <gtest/gtest.h>

#include <fstream>

namespace skarvel::pack {
namespace {

using testing::LibraryFixture;
using testing::MbtilesContent;
using testing::pack_id;

// A failed listing is flagged as a test failure, and an empty vector is then answered so that the
// comparison after it still runs.
std::vector<std::string> listed_ids(const LibraryState& library)
{
    const auto packs = list_library(library);
    EXPECT_TRUE(packs.has_value()) << packs.error();
    std::vector<std::string> ids;
    for (const auto& pack : packs.value_or(std::vector<Pack> {}))
        ids.push_back(pack.id);
    return ids;
}

TEST(ListLibrary, AnswersAnEmptyArrayForAnEmptyLibrary)
{
    LibraryFixture fixture;
    EXPECT_EQ(list_packs_json(fixture.library()), "[]");
}

TEST(ListLibrary, ListsNewestFirstThenByIdentifier)
{
    LibraryFixture fixture;
    // Import times 5, 9 and 9. The last two tie, and the test expects pack_id(8) before pack_id(9)
    // on that tie, then the older pack_id(7).
    const Pack old_pack = fixture.install(MbtilesContent {}, pack_id(7), 5);
    const Pack second = fixture.install(MbtilesContent {}, pack_id(9), 9);
    const Pack first = fixture.install(MbtilesContent {}, pack_id(8), 9);
    EXPECT_EQ(listed_ids(fixture.library()), (std::vector { first.id, second.id, old_pack.id }));
    EXPECT_EQ(list_packs_json(fixture.library()),
        "[" + pack_to_json(first) + "," + pack_to_json(second) + "," + pack_to_json(old_pack) + "]");
}

TEST(ListLibrary, PassesOverEverythingButValidCatalogueFiles)
{
    LibraryFixture fixture;
    const Pack kept = fixture.install(MbtilesContent {}, pack_id(1), 1);
    const Pack tampered = fixture.install(MbtilesContent {}, pack_id(2), 2);
    Pack long_name = tampered;
    long_name.name = std::string(161, 'x');
    // A 161-character name fails the catalogue's validation, so this pack drops out of the listing
    // although its files remain.
    fixture.write_catalogue(tampered.id, pack_to_json(long_name));

    const auto dir = fixture.directory();
    // Each entry below must be skipped: an upper-case extension, a pending suffix, a name with no
    // identifier, a pack file without a catalogue, a non-identifier name, and a directory named
    // like a catalogue.
    std::filesystem::copy_file(dir / (kept.id + ".json"), dir / (pack_id(3) + ".JSON"));
    std::filesystem::copy_file(dir / (kept.id + ".json"), dir / (pack_id(4) + ".json.pending"));
    std::filesystem::copy_file(dir / (kept.id + ".json"), dir / ".json");
    std::filesystem::copy_file(dir / (kept.id + ".mbtiles"), dir / (pack_id(5) + ".mbtiles"));
    std::ofstream(dir / "notes.json") << "{}";
    std::filesystem::create_directory(dir / (pack_id(6) + ".json"));

    EXPECT_EQ(listed_ids(fixture.library()), std::vector { kept.id });
}

TEST(ListLibrary, ReadsAtMost801Entries)
{
    LibraryFixture fixture;
    const Pack pack = fixture.install(MbtilesContent {}, pack_id(1), 1);
    // The pack counts once, through its catalogue file.
    for (int i = 0; i < 800; ++i)
        std::ofstream(fixture.directory() / ("other" + std::to_string(i))) << "";
    // At the cap the listing still succeeds. One more file makes it fail outright rather than
    // answer a partial list.
    EXPECT_EQ(listed_ids(fixture.library()), std::vector { pack.id });

    std::ofstream(fixture.directory() / "one-too-many") << "";
    const auto result = list_library(fixture.library());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Kartbiblioteket inneholder for mange filer.");
}

// A library over the import's limit (made by an older version, or by hand) stays visible, so that
// the user can remove packs.
TEST(ListLibrary, ListsALibraryOverTheImportLimitWhole)
{
    LibraryFixture fixture;
    // 200 packs, then a 201st: every one is listed, so the listing has no cap on pack count, only
    // on directory entries.
    fixture.install_copies(200);
    EXPECT_EQ(listed_ids(fixture.library()).size(), 200u);

    fixture.install(MbtilesContent {}, pack_id(1), 1);
    EXPECT_EQ(listed_ids(fixture.library()).size(), 201u);
}

TEST(LibraryVersion, ChangesWithEveryImportRemovalAndRenamingAndOnlyThen)
{
    LibraryFixture fixture;
    // The version stays the same while nothing changes, and is written as a JSON string.
    const auto empty = library_version_json(fixture.library());
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(library_version_json(fixture.library()), empty);
    EXPECT_TRUE(empty->starts_with('"') && empty->ends_with('"'));

    const auto imported = import_file(fixture.library(), fixture.write_source(MbtilesContent {}));
    ASSERT_TRUE(imported.has_value());
    const auto after_import = library_version_json(fixture.library());
    EXPECT_NE(after_import, empty);
    ASSERT_TRUE(rename_pack(fixture.library(), imported->pack.id, "Nytt navn").has_value());
    const auto after_renaming = library_version_json(fixture.library());
    EXPECT_NE(after_renaming, after_import);
    ASSERT_TRUE(remove_pack(fixture.library(), imported->pack.id).has_value());
    EXPECT_NE(library_version_json(fixture.library()), after_renaming);

    // Once the directory is gone, reading the version fails with the same message as a failed
    // listing.
    std::filesystem::remove_all(fixture.directory());
    EXPECT_EQ(library_version_json(fixture.library()).error(), "Kunne ikke lese kartbiblioteket.");
}

TEST(ListLibrary, ReportsAnUnreadableDirectory)
{
    LibraryFixture fixture;
    std::filesystem::remove_all(fixture.directory());
    const auto result = list_packs_json(fixture.library());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Kunne ikke lese kartbiblioteket.");
}

}
}
