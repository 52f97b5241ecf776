/*
 * Tests load_pack, which reads one pack's catalogue from the library by identifier and checks it
 * against the pack file. LoadPackTest installs one pack, pack_id(1), before each test. Each test
 * then overwrites, moves, resizes or replaces its catalogue or pack file and expects a specific
 * error text.
 */
#include "pack/load_pack.h"

#include "library_fixture.h"
#include "pack/pack_json.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

namespace skarvel::pack {
namespace {

using testing::LibraryFixture;
using testing::MbtilesContent;
using testing::pack_id;

// Compared exactly: the first text is answered for any refused catalogue, the second when the pack
// file no longer matches its record.
constexpr auto invalid_catalogue = "Ugyldig lokal kartinformasjon.";
constexpr auto changed_pack = "Den lokale kartpakken er endret eller skadet. Importer den på nytt.";

class LoadPackTest : public ::testing::Test {
protected:
    void SetUp() override { pack_ = fixture_.install(MbtilesContent {}, pack_id(1), 1000); }

    std::filesystem::path catalogue() const { return fixture_.directory() / (pack_.id + ".json"); }
    std::filesystem::path pack_file() const { return fixture_.directory() / (pack_.id + ".mbtiles"); }

    LibraryFixture fixture_;
    Pack pack_;
};

TEST_F(LoadPackTest, LoadsAValidCatalogue)
{
    EXPECT_EQ(load_pack(fixture_.library(), pack_.id), pack_);

    Pack longest = pack_;
    // 160 characters but 161 bytes, since "ø" takes two bytes in UTF-8. It loads while 161 'n' is
    // refused, so the name limit counts characters, not bytes. The attribution works the same way
    // at 2048.
    longest.name = std::string(159, 'n') + "ø";
    longest.attribution = std::string(2047, 'a') + "©";
    fixture_.write_catalogue(pack_.id, pack_to_json(longest));
    EXPECT_EQ(load_pack(fixture_.library(), pack_.id), longest);
}

TEST_F(LoadPackTest, RefusesIdentifiersOutsideTheCanonicalForm)
{
    // Each differs from the canonical form in one way: upper-case hex, a short or long last group,
    // a missing hyphen, a non-hex digit, a path component, or emptiness.
    const std::string ids[] = {
        "00000001-0000-4000-8000-00000000000A",
        "00000001-0000-4000-8000-00000000001",
        "00000001-0000-4000-8000-0000000000001",
        "000000010000-4000-8000-0000000000001",
        "00000001-0000-4000-8000-00000000000g",
        "../00001-0000-4000-8000-000000000001",
        "",
    };
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        const auto result = load_pack(fixture_.library(), id);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "Ugyldig kartpakke-ID.");
    }
    // A well-formed identifier with no catalogue gets a different message than a malformed one.
    const auto missing = load_pack(fixture_.library(), pack_id(2));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "Kartpakken finnes ikke i biblioteket.");
}

TEST_F(LoadPackTest, RefusesTamperedCatalogues)
{
    // Builds catalogue JSON from the installed record with one field changed, so each case breaks
    // exactly one rule.
    const auto edited = [&](std::function<void(Pack&)> change) {
        Pack pack = pack_;
        change(pack);
        return pack_to_json(pack);
    };
    const struct {
        std::string label;
        std::string content;
    } cases[] = {
        { "another id", edited([](Pack& p) { p.id = pack_id(3); }) },
        { "minZoom above maxZoom", edited([](Pack& p) { p.min_zoom = 5, p.max_zoom = 4; }) },
        { "maxZoom 23", edited([](Pack& p) { p.max_zoom = 23; }) },
        { "bounds outside the world", edited([](Pack& p) { p.bounds.north = 86; }) },
        { "name of 161 characters", edited([](Pack& p) { p.name = std::string(161, 'n'); }) },
        { "attribution of 2049 characters", edited([](Pack& p) { p.attribution = std::string(2049, 'a'); }) },
        { "not JSON", "{" },
        { "larger than 16 KiB", pack_to_json(pack_) + std::string(16'385 - pack_to_json(pack_).size(), ' ') },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        fixture_.write_catalogue(pack_.id, test.content);
        const auto result = load_pack(fixture_.library(), pack_.id);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), invalid_catalogue);
    }

    // Padded with spaces to exactly 16,384 bytes, the catalogue still loads, while 16,385 was
    // refused above. The size limit is inclusive and counts bytes of the file.
    fixture_.write_catalogue(pack_.id, pack_to_json(pack_) + std::string(16'384 - pack_to_json(pack_).size(), ' '));
    EXPECT_TRUE(load_pack(fixture_.library(), pack_.id).has_value()) << "16,384 bytes are allowed";
}

TEST_F(LoadPackTest, RefusesCataloguesThatAreNoPlainFiles)
{
    const auto elsewhere = fixture_.scratch() / "catalogue.json";
    std::filesystem::rename(catalogue(), elsewhere);

    // A symlink to a valid catalogue outside the library is refused rather than followed. So are a
    // FIFO and a directory below.
    std::filesystem::create_symlink(elsewhere, catalogue());
    auto result = load_pack(fixture_.library(), pack_.id);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), invalid_catalogue);

    std::filesystem::remove(catalogue());
    ASSERT_EQ(::mkfifo(catalogue().c_str(), 0600), 0);
    result = load_pack(fixture_.library(), pack_.id);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), invalid_catalogue);

    std::filesystem::remove(catalogue());
    std::filesystem::create_directory(catalogue());
    result = load_pack(fixture_.library(), pack_.id);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), invalid_catalogue);
}

TEST_F(LoadPackTest, ConfirmsThePackFile)
{
    // One added byte makes the file's size disagree with the recorded bytes.
    std::filesystem::resize_file(pack_file(), pack_.bytes + 1);
    auto result = load_pack(fixture_.library(), pack_.id);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), changed_pack);

    const auto elsewhere = fixture_.scratch() / "pack.mbtiles";
    std::filesystem::rename(pack_file(), elsewhere);
    result = load_pack(fixture_.library(), pack_.id);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Kartpakken finnes ikke lenger på enheten.");

    // The moved file gets its recorded size back and is linked in. Only its being a symlink makes
    // load_pack refuse it.
    std::filesystem::resize_file(elsewhere, pack_.bytes);
    std::filesystem::create_symlink(elsewhere, pack_file());
    result = load_pack(fixture_.library(), pack_.id);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), changed_pack);
}

}
}
