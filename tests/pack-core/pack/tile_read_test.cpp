/*
 * Tests read_tile_json, which turns a pack ID and a map tile address into JSON text. The answer is
 * an object with the tile's base64 bytes and MIME type, the text null where the pack has no tile,
 * or a failure message. The fixture installs one small pack into a library. The tests then change
 * or remove its file to reach each failure and to fix the order in which the checks run.
 */
#include "pack/tile_read.h"

#include "library_fixture.h"
#include "core/base64.h"
#include "pack/pack_json.h"

#include <sqlite3.h>
#include <gtest/gtest.h>

#include <optional>

namespace skarvel::pack {
namespace {

using testing::Bytes;
using testing::jpeg_tile;
using testing::LibraryFixture;
using testing::MbtilesContent;
using testing::pack_id;
using testing::png_tile;

// Builds the expected answer by hand, with base64 before mime, so the comparison is on exact text.
std::string tile_json(const Bytes& bytes, const std::string& mime)
{
    return R"({"base64":")" + base64_encode(bytes) + R"(","mime":")" + mime + R"("})";
}

// A pack over zooms 1 and 2 whose tiles differ in their header, so that a read shows which row
// it found.
class TileReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MbtilesContent content;
        content.tiles = {
            { std::int64_t { 1 }, std::int64_t { 0 }, std::int64_t { 1 }, north_west_ },
            { std::int64_t { 1 }, std::int64_t { 0 }, std::int64_t { 0 }, south_west_ },
            { std::int64_t { 2 }, std::int64_t { 3 }, std::int64_t { 0 }, png_tile(4, 4, 37) },
        };
        pack_ = fixture_.install(content, pack_id(1), 1);
    }

    Result<std::string> read(std::string id, std::uint8_t z, std::uint32_t x, std::uint32_t y)
    {
        return read_tile_json(fixture_.library(), TileAddress { std::move(id), z, x, y });
    }

    void expect_message(const Result<std::string>& result, const std::string& message)
    {
        ASSERT_FALSE(result.has_value()) << *result;
        EXPECT_EQ(result.error(), message);
    }

    // The pack file is named by its ID plus .mbtiles inside the fixture directory.
    std::filesystem::path pack_file() const { return fixture_.directory() / (pack_.id + ".mbtiles"); }

    LibraryFixture fixture_;
    Pack pack_;
    // SetUp runs after construction, so these members are ready when it copies them into the
    // pack's tiles.
    const Bytes north_west_ = png_tile(1, 1, 35);
    const Bytes south_west_ = png_tile(2, 2, 36);
};

TEST_F(TileReadTest, ConvertsMapRowsToStoredRows)
{
    // At zoom 1 the grid has two rows, so map row 0 reads stored row 1 and map row 1 reads stored
    // row 0. At zoom 2 the grid has four rows, so map row 3 reads stored row 0.
    EXPECT_EQ(read(pack_.id, 1, 0, 0), tile_json(north_west_, "image/png"));
    EXPECT_EQ(read(pack_.id, 1, 0, 1), tile_json(south_west_, "image/png"));
    EXPECT_EQ(read(pack_.id, 2, 3, 3), tile_json(png_tile(4, 4, 37), "image/png"));
}

TEST_F(TileReadTest, AnswersNullWhereThePackHasNoTile)
{
    // Column 1 at zoom 1 is inside the grid but holds no tile. Zooms 0 and 3 lie outside the zooms
    // that the pack's tiles span.
    EXPECT_EQ(read(pack_.id, 1, 1, 0), "null");
    EXPECT_EQ(read(pack_.id, 0, 0, 0), "null") << "below minZoom";
    EXPECT_EQ(read(pack_.id, 3, 0, 0), "null") << "above maxZoom";

    // Below minZoom the database is not opened: a pack file that is no database still answers null.
    std::filesystem::resize_file(pack_file(), 0);
    // Restoring the length leaves a file of pack_.bytes zero bytes: the recorded size again, but
    // no database.
    std::filesystem::resize_file(pack_file(), pack_.bytes);
    EXPECT_EQ(read(pack_.id, 0, 0, 0), "null");
}

TEST_F(TileReadTest, ChecksTheAddressBeforeThePack)
{
    const auto nowhere = pack_id(99);
    // Pack 99 is not in the library, yet a bad zoom, column or row is reported instead, so the
    // address is checked before the pack is looked up.
    expect_message(read(nowhere, 23, 0, 0), "Ugyldig zoomnivå.");
    expect_message(read(nowhere, 3, 8, 0), "Ugyldig kartkoordinat.");
    expect_message(read(nowhere, 3, 0, 8), "Ugyldig kartkoordinat.");
    // An ID that fails the reader's format check is refused with its own message.
    expect_message(read("00000001-0000-4000-8000-00000000000A", 1, 0, 0), "Ugyldig kartpakke-ID.");
    expect_message(read(nowhere, 1, 0, 0), "Kartpakken finnes ikke i biblioteket.");
}

TEST_F(TileReadTest, ReportsAPackFileThatIsGone)
{
    // With the file gone, even a zoom below the pack's range reports the missing file. The file is
    // therefore checked before the zoom range can answer null.
    std::filesystem::remove(pack_file());
    expect_message(read(pack_.id, 0, 0, 0), "Kartpakken finnes ikke lenger på enheten.");
}

TEST_F(TileReadTest, ReportsTilesThatNoLongerMatchThePack)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(pack_file().c_str(), &db), SQLITE_OK);
    const Bytes jpeg = jpeg_tile(1, 1, 0xC0, 35);
    sqlite3_stmt* update = nullptr;
    // The tile at stored row 1, which is map row 0 at zoom 1, becomes a JPEG inside a PNG pack.
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE tiles SET tile_data=?1 WHERE tile_row=1", -1, &update, nullptr), SQLITE_OK);
    sqlite3_bind_blob(update, 1, jpeg.data(), int(jpeg.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    // The zoom 2 tile also has stored row 0, so it gets the zero blob too. The next statement then
    // turns it into text.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE tiles SET tile_data=zeroblob(36) WHERE tile_row=0", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE tiles SET tile_data='text' WHERE zoom_level=2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(std::filesystem::file_size(pack_file()), pack_.bytes) << "the edit kept the size";

    expect_message(read(pack_.id, 1, 0, 0), "Kartflisens format stemmer ikke med kartpakken.");
    expect_message(read(pack_.id, 1, 0, 1), "Kartflisen er ikke et gyldig PNG- eller JPEG-bilde.");
    expect_message(read(pack_.id, 2, 3, 3), "Kartflisen kunne ikke leses.");
}

TEST(Base64, EncodesTheStandardTestVectors)
{
    const std::pair<std::string, std::string> vectors[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" },
        { "\xFB\xFF\xBF", "+/+/" },
    };
    // The last vector's bytes encode to the two symbols past the letters and digits.
    for (const auto& [plain, encoded] : vectors) {
        const Bytes bytes(plain.begin(), plain.end());
        EXPECT_EQ(base64_encode(bytes), encoded);
    }
}

}
}
