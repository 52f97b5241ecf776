/*
 * Checks validate_pack's tile-count limit: a pack of exactly one million tiles passes, and one
 * more tile fails.
 */
#include "pack/validate_pack.h"

#include "mbtiles_fixture.h"

#include <sqlite3.h>
#include <gtest/gtest.h>

namespace skarvel::pack {
namespace {

using testing::Bytes;
using testing::MbtilesContent;
using testing::png_tile;
using testing::TempDir;

TEST(ValidatePackLimits, CountsAtMostAMillionTiles)
{
    TempDir dir;
    MbtilesContent content;
    content.tiles.clear();
    const auto file = dir.path() / "million.mbtiles";
    // Writes an empty pack with the default tables and unique index, then fills it directly
    // through SQLite rather than through MbtilesContent's row list.
    testing::write_mbtiles(file, content);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const Bytes data = png_tile(256, 256, 33);
        ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (10, ?1, ?2, ?3)", -1, &insert, nullptr), SQLITE_OK);
        for (int i = 0; i < 1'000'000; ++i) {
            // Column i % 1024 and row i / 1024 keep every key distinct under the unique index; a
            // million rows fill rows 0 to 976.
            sqlite3_bind_int(insert, 1, i % 1024);
            sqlite3_bind_int(insert, 2, i / 1024);
            // SQLITE_STATIC suffices because `data` stays alive through the whole loop.
            sqlite3_bind_blob(insert, 3, data.data(), int(data.size()), SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const auto million = validate_pack(file, "id", 0);
    ASSERT_TRUE(million.has_value()) << million.error();
    EXPECT_EQ(million->min_zoom, 10);

    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Key (10, 1023, 1023) is free, since the loop's last row was 976, so this adds a
        // millionth-and-first tile.
        const std::string last = "INSERT INTO tiles VALUES (10, 1023, 1023, X'89504E470D0A1A0A0000000D49484452000000010000000108060000000000000000')";
        ASSERT_EQ(sqlite3_exec(db, last.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const auto over = validate_pack(file, "id", 0);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error(), "Kartpakken kan ha maksimalt én million kartfliser.");
}

}
}
