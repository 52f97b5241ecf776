/*
 * Tests removing and renaming packs and the rules for pack names. Each test works on a
 * `LibraryFixture` that holds installed packs, and compares the user-facing error texts word for
 * word. The tests check that a held import lock refuses any change and which files remain in the
 * library directory afterwards. They also check how leftovers from a step cut short (a pack file
 * with no catalogue, a pending catalogue) are handled.
 */
#include "pack/change_library.h"

#include "library_fixture.h"
#include "pack/list_library.h"
#include "pack/load_pack.h"
#include "pack/pack_json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace skarvel::pack {
namespace {

using testing::LibraryFixture;
using testing::MbtilesContent;
using testing::pack_id;

// Expected whenever the import lock is held during a removal or rename.
constexpr auto busy = "En kartimport pågår. Vent til den er ferdig, og prøv igjen.";
// Expected for every name that `checked_pack_name` refuses.
constexpr auto bad_name = "Skriv et kartnavn på 1–160 tegn, uten kontrolltegn.";

TEST(RemovePack, RemovesBothFilesAndLeavesTheOtherPacks)
{
    LibraryFixture fixture;
    const auto kept = fixture.install({}, pack_id(1), 10);
    fixture.install({}, pack_id(2), 20);
    // After the removal only pack 1's two files remain, and a second removal of pack 2 reports the
    // pack as missing.
    ASSERT_TRUE(remove_pack(fixture.library(), pack_id(2)).has_value());
    EXPECT_EQ(fixture.file_names(), (std::set<std::string> { pack_id(1) + ".json", pack_id(1) + ".mbtiles" }));
    EXPECT_EQ(*list_library(fixture.library()), std::vector { kept });
    EXPECT_EQ(remove_pack(fixture.library(), pack_id(2)).error(), "Kartpakken finnes ikke i biblioteket.");
}

TEST(RemovePack, RefusesIdentifiersThatAreNotCanonicalAndWaitsForNoImport)
{
    LibraryFixture fixture;
    fixture.install({}, pack_id(1), 10);
    const auto before = fixture.file_names();
    // Refused identifiers are a path-traversal prefix, one with a file extension, the empty
    // string, and one whose first hex digit is upper-case.
    for (const std::string& id : { std::string("../") + pack_id(1), pack_id(1) + ".json", std::string(""),
             [] { auto upper = pack_id(1); upper[0] = 'A'; return upper; }() })
        EXPECT_EQ(remove_pack(fixture.library(), id).error(), "Ugyldig kartpakke-ID.") << id;

    // `holder` keeps the import lock for the rest of the test, so the removal is refused and no
    // file is touched.
    const auto holder = fixture.library().import_lock().try_take();
    EXPECT_EQ(remove_pack(fixture.library(), pack_id(1)).error(), busy);
    EXPECT_EQ(fixture.file_names(), before);
}

// What a removal cut short between its two steps leaves: a pack file without catalogue file,
// which is never listed, and which removing again clears.
TEST(RemovePack, ClearsThePackFileOfARemovalCutShort)
{
    LibraryFixture fixture;
    fixture.install({}, pack_id(1), 10);
    std::filesystem::remove(fixture.directory() / (pack_id(1) + ".json"));
    // A pack file with no catalogue file beside it is not listed.
    EXPECT_TRUE(list_library(fixture.library())->empty());
    ASSERT_TRUE(remove_pack(fixture.library(), pack_id(1)).has_value());
    EXPECT_TRUE(fixture.file_names().empty());
}

TEST(CheckedPackName, FollowsTheNameRules)
{
    struct Case {
        std::string given;
        std::string expected; // empty: refused
    };
    // Spaces on either side, including U+00A0, are trimmed before the length check: 160 letters
    // plus a trailing space pass as 160. Letters outside ASCII and the en dash are kept. A line
    // break, DEL, the C1 control U+0085 and the invalid UTF-8 byte 0xFF are all refused.
    const Case cases[] {
        { "Indre Oslofjord", "Indre Oslofjord" },
        { "  \u00A0Hvaler\t ", "Hvaler" },
        { std::string(160, 'a'), std::string(160, 'a') },
        { std::string(80, 'a') + std::string(80, 'a') + " ", std::string(160, 'a') },
        { "Ærøy – kyst", "Ærøy – kyst" },
        { std::string(161, 'a'), "" },
        { "", "" },
        { "   ", "" },
        { "To\nlinjer", "" },
        { "Slett\x7F", "" },
        { "C1 \xC2\x85 tegn", "" },
        { "\xFF", "" },
    };
    for (const auto& [given, expected] : cases) {
        const auto checked = checked_pack_name(given);
        // An empty expected value means the name must be refused with `bad_name`; otherwise the
        // trimmed result must match.
        if (expected.empty())
            EXPECT_EQ(checked.error(), bad_name) << given;
        else
            EXPECT_EQ(checked.value_or("refused"), expected) << given;
    }
    // 160 characters, counted as characters and not bytes.
    std::string long_name;
    // Each `ø` is two bytes in UTF-8, so this name is 320 bytes, yet it passes; one more `ø` makes
    // 161 characters and fails.
    for (int i = 0; i < 160; ++i)
        long_name += "ø";
    EXPECT_TRUE(checked_pack_name(long_name).has_value());
    EXPECT_FALSE(checked_pack_name(long_name + "ø").has_value());
}

TEST(RenamePack, WritesTheNewNameIntoTheCatalogueAndNothingElse)
{
    LibraryFixture fixture;
    const auto installed = fixture.install({}, pack_id(1), 10);
    // The new name is given with spaces around it and must come back trimmed.
    const auto renamed = rename_pack(fixture.library(), pack_id(1), " Ytre Hvaler ");
    ASSERT_TRUE(renamed.has_value()) << renamed.error();
    auto expected = installed;
    expected.name = "Ytre Hvaler";
    EXPECT_EQ(*renamed, expected);
    EXPECT_EQ(*load_pack(fixture.library(), pack_id(1)), expected);
    std::ifstream catalogue(fixture.directory() / (pack_id(1) + ".json"), std::ios::binary);
    // The catalogue file must equal `pack_to_json` of the installed pack with only the name
    // changed, byte for byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(catalogue), {}), pack_to_json(expected));
    EXPECT_EQ(fixture.file_names(), (std::set<std::string> { pack_id(1) + ".json", pack_id(1) + ".mbtiles" }));
}

TEST(RenamePack, RefusesBadNamesMissingPacksAndARunningImport)
{
    LibraryFixture fixture;
    fixture.install({}, pack_id(1), 10);
    EXPECT_EQ(rename_pack(fixture.library(), pack_id(1), "\t").error(), bad_name);
    EXPECT_EQ(rename_pack(fixture.library(), "x", "Navn").error(), "Ugyldig kartpakke-ID.");
    EXPECT_EQ(rename_pack(fixture.library(), pack_id(2), "Navn").error(), "Kartpakken finnes ikke i biblioteket.");
    {
        // The braces end `holder`'s life, so the lock is free again for the renames below.
        const auto holder = fixture.library().import_lock().try_take();
        EXPECT_EQ(rename_pack(fixture.library(), pack_id(1), "Navn").error(), busy);
    }
    // A pending catalogue left by a renaming cut short does not stand in the way.
    std::ofstream(fixture.directory() / (pack_id(1) + ".json.pending")) << "{";
    EXPECT_TRUE(rename_pack(fixture.library(), pack_id(1), "Navn").has_value());
    EXPECT_EQ(load_pack(fixture.library(), pack_id(1))->name, "Navn");
    // After the rename the stray `.json.pending` file is gone as well.
    EXPECT_EQ(fixture.file_names(), (std::set<std::string> { pack_id(1) + ".json", pack_id(1) + ".mbtiles" }));
}

}
}
