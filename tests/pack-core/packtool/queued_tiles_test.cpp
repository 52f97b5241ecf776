/*
 * Tests QueuedTiles, which exposes the tiles of a TileBatchQueue to a SQLite connection as a table
 * named queued_tiles, so that INSERT … SELECT moves them into a tiles table. add_to must attach it
 * before any select reads from it. queue_tiles fills and finishes the whole queue first, each
 * tile's data being the text of its own address. stored_tiles reads the rows back, so order, count
 * and bytes can all be checked. The cases cover where a select ends while order is kept,
 * keep_order(false), a report callback that stops, and the table going away with its object.
 */
#include "packtool/queued_tiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace skarvel::packtool {
namespace {

using Address = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// The deleter closes the connection when the unique_ptr goes, including when a failed ASSERT
// returns from the test early.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// The tiles table has untyped columns. EXPECT is used here because ASSERT cannot return from a
// function that returns a value.
std::unique_ptr<sqlite3, DbCloser> memory_db()
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    std::unique_ptr<sqlite3, DbCloser> owned(db);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE tiles (zoom_level, tile_column, tile_row, tile_data)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    return owned;
}

// Queues `addresses` in batches of `per_batch`, each tile's bytes naming its address, and
// finishes the queue. The queue holds them all at once.
void queue_tiles(TileBatchQueue& queue, const std::vector<Address>& addresses, std::size_t per_batch)
{
    TileBatch batch;
    for (const auto& [zoom, column, row] : addresses) {
        const std::string name = std::to_string(zoom) + "/" + std::to_string(column) + "/" + std::to_string(row);
        batch.add(zoom, column, row, { reinterpret_cast<const std::uint8_t*>(name.data()), name.size() });
        // A batch is pushed as soon as it reaches per_batch tiles, and any remainder after the
        // loop. That gives ceil(n / per_batch) batches; for example 5 tiles at 2 per batch make 3.
        if (batch.tiles().size() == per_batch) {
            ASSERT_TRUE(queue.push(std::move(batch)));
            // The moved-from batch is replaced so the next tiles start a new one.
            batch = TileBatch();
        }
    }
    if (!batch.empty()) {
        ASSERT_TRUE(queue.push(std::move(batch)));
    }
    queue.finish();
}

// SELECT * feeds the columns by position, so queued_tiles' columns must line up with the tiles
// table's four.
constexpr const char* insert_all = "INSERT INTO tiles SELECT * FROM queued_tiles";

struct Stored {
    std::vector<Address> addresses;
    bool bytes_match = true;
};

Stored stored_tiles(sqlite3* db)
{
    Stored stored;
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles ORDER BY rowid", -1,
                  &select, nullptr),
        SQLITE_OK);
    while (sqlite3_step(select) == SQLITE_ROW) {
        const Address address { sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1),
            sqlite3_column_int64(select, 2) };
        const std::string name = std::to_string(std::get<0>(address)) + "/" + std::to_string(std::get<1>(address)) + "/"
            + std::to_string(std::get<2>(address));
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, 3));
        // The type is tested first, so a non-blob row makes bytes_match false without comparing
        // its bytes.
        stored.bytes_match = stored.bytes_match && sqlite3_column_type(select, 3) == SQLITE_BLOB
            && std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(select, 3))) == name;
        stored.addresses.push_back(address);
    }
    sqlite3_finalize(select);
    return stored;
}

// Every tile goes in once, in the order it came, each batch reported once it is all in; a select
// ends at every tile that does not come after the one before while the order is kept, and the
// next select begins with that tile.
TEST(QueuedTiles, YieldsEveryTileOnceAndEndsAtEachBreakOfTheOrder)
{
    // Worked case, break inside a batch: (1,1,0) is followed by (1,0,1), which does not come after
    // it. The first select therefore stores 2 rows and the next begins at (1,0,1). An equal
    // address also breaks, so the duplicate case breaks at 1. In the two-break case, 1 follows 2
    // and 0 follows 3, which gives breaks at 1 and 3.
    const struct {
        const char* label;
        std::vector<Address> addresses;
        std::size_t per_batch;
        // Rows stored when each select ended while the order was kept.
        std::vector<std::size_t> breaks;
    } cases[] = {
        { "in order over several batches", { { 1, 0, 0 }, { 1, 0, 1 }, { 1, 1, 0 }, { 1, 1, 1 }, { 2, 0, 0 } }, 2, {} },
        { "break inside a batch", { { 1, 0, 0 }, { 1, 1, 0 }, { 1, 0, 1 }, { 2, 0, 0 } }, 3, { 2 } },
        { "break at the first tile of a batch", { { 1, 0, 0 }, { 1, 1, 1 }, { 1, 0, 1 }, { 2, 0, 0 } }, 2, { 2 } },
        { "the same address twice", { { 3, 2, 1 }, { 3, 2, 1 } }, 4, { 1 } },
        { "two breaks", { { 2, 0, 0 }, { 1, 0, 0 }, { 3, 0, 0 }, { 0, 0, 0 } }, 1, { 1, 3 } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        TileBatchQueue queue(64);
        queue_tiles(queue, test.addresses, test.per_batch);
        const auto db = memory_db();
        std::vector<std::size_t> reported;
        QueuedTiles tiles(queue, [&](const TileBatch& batch) {
            reported.push_back(batch.tiles().size());
            return true;
        });
        ASSERT_TRUE(tiles.add_to(db.get()));

        std::vector<std::size_t> breaks;
        // At most one break per tile plus a final select, so addresses.size() + 1 selects always
        // suffice. The loop stops once a select ends other than OutOfOrder.
        for (std::size_t select = 0; select <= test.addresses.size(); ++select) {
            ASSERT_EQ(sqlite3_exec(db.get(), insert_all, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db.get());
            if (tiles.end() != QueuedTiles::End::OutOfOrder)
                break;
            breaks.push_back(stored_tiles(db.get()).addresses.size());
        }
        EXPECT_EQ(tiles.end(), QueuedTiles::End::Finished);
        EXPECT_EQ(breaks, test.breaks);
        const auto stored = stored_tiles(db.get());
        EXPECT_EQ(stored.addresses, test.addresses);
        EXPECT_TRUE(stored.bytes_match);
        // Each batch is reported once, so the count equals the number of batches queue_tiles
        // pushed.
        EXPECT_EQ(reported.size(), (test.addresses.size() + test.per_batch - 1) / test.per_batch);
    }
}

// Once the order is no longer kept, one select takes every remaining tile.
TEST(QueuedTiles, TakesEveryTileInOneSelectWhenTheOrderIsNotKept)
{
    TileBatchQueue queue(8);
    const std::vector<Address> addresses { { 1, 1, 1 }, { 0, 0, 0 }, { 1, 1, 1 }, { 1, 0, 0 } };
    queue_tiles(queue, addresses, 3);
    const auto db = memory_db();
    QueuedTiles tiles(queue, [](const TileBatch&) { return true; });
    ASSERT_TRUE(tiles.add_to(db.get()));
    // keep_order is turned off after add_to and before the select. A single select then takes all
    // four tiles, including the out-of-order and repeated ones.
    tiles.keep_order(false);
    ASSERT_EQ(sqlite3_exec(db.get(), insert_all, nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(tiles.end(), QueuedTiles::End::Finished);
    EXPECT_EQ(stored_tiles(db.get()).addresses, addresses);
}

// A batch whose report answers false is the last one in; later selects take nothing.
TEST(QueuedTiles, StopsAfterTheBatchWhoseReportAnswersFalse)
{
    TileBatchQueue queue(8);
    queue_tiles(queue, { { 1, 0, 0 }, { 1, 0, 1 }, { 1, 1, 0 }, { 1, 1, 1 } }, 2);
    const auto db = memory_db();
    // The report answers false for the first batch of two, so only those two rows go in. Repeated
    // selects add nothing and keep reporting Stopped.
    QueuedTiles tiles(queue, [](const TileBatch&) { return false; });
    ASSERT_TRUE(tiles.add_to(db.get()));
    for (int select = 0; select < 2; ++select) {
        ASSERT_EQ(sqlite3_exec(db.get(), insert_all, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(tiles.end(), QueuedTiles::End::Stopped);
        EXPECT_EQ(stored_tiles(db.get()).addresses.size(), 2u);
    }
}

// The table belongs to the object: once it is gone, the connection has no such table.
TEST(QueuedTiles, LeavesTheConnectionWhenItGoesAway)
{
    const auto db = memory_db();
    {
        // A capacity-1 queue finished with nothing in it: the select inserts no rows and ends
        // Finished.
        TileBatchQueue queue(1);
        queue.finish();
        QueuedTiles tiles(queue, [](const TileBatch&) { return true; });
        ASSERT_TRUE(tiles.add_to(db.get()));
        ASSERT_EQ(sqlite3_exec(db.get(), insert_all, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(tiles.end(), QueuedTiles::End::Finished);
    }
    // Once tiles is destroyed at the end of the block, the same insert fails because queued_tiles
    // no longer exists on the connection.
    EXPECT_NE(sqlite3_exec(db.get(), insert_all, nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(std::string(sqlite3_errmsg(db.get())), "no such table: queued_tiles");
}

}
}
