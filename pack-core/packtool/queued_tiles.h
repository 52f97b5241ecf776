#pragma once

#include "packtool/tile_batches.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

struct sqlite3;

namespace skarvel::packtool {

// The tiles a `TileBatchQueue` brings, as the table `queued_tiles` (zoom_level, tile_column,
// tile_row, tile_data) of one connection, so that the writer copies them all with one
// INSERT … SELECT. One statement keeps its cursors where the last row went, where a statement run
// once per tile opens them and looks for the end of the table and of its index anew every time:
// that search and the statement's start and end were about two fifths of the writer's time.
// Nothing of it is stored in the database: the table belongs to the connection it is added to.
//
// Only the writing thread uses it. A tile's bytes are handed to SQLite without copying and stay
// valid until the select goes to the next tile, by when SQLite has stored the row.
class QueuedTiles {
public:
    // Called on the writing thread each time every tile of `batch` has gone to SQLite; answers
    // false to end the select there, as a stop.
    using BatchWritten = std::function<bool(const TileBatch& batch)>;

    // Why a select of `queued_tiles` ended.
    enum class End {
        // The queue has no more tiles.
        Finished,
        // The next tile does not come after the one before in coordinate order (while
        // `keep_order` holds); it is the first tile the next select gives.
        OutOfOrder,
        // `BatchWritten` answered false.
        Stopped,
    };

    QueuedTiles(TileBatchQueue& queue, BatchWritten batch_written);
    QueuedTiles(const QueuedTiles&) = delete;
    QueuedTiles& operator=(const QueuedTiles&) = delete;
    ~QueuedTiles();

    // Adds the table to `db` until this object goes away; answers false when SQLite refused it.
    // Every statement that reads the table must be finished before then.
    bool add_to(sqlite3* db);

    // Whether a select ends at the first tile out of coordinate order (true at first).
    void keep_order(bool keep) { keep_order_ = keep; }

    // How the last select ended; nothing while one runs or before the first.
    std::optional<End> end() const { return end_; }

    struct Key {
        std::int64_t zoom;
        std::int64_t column;
        std::int64_t row;
        auto operator<=>(const Key&) const = default;
    };

    // For the table's callbacks only.
    void start();
    void advance();
    bool at_end() const { return end_.has_value(); }
    const TileBatch::Tile& tile() const { return batch_->tiles()[index_]; }
    const TileBatch& batch() const { return *batch_; }
    std::int64_t position() const { return position_; }

private:
    // Takes the next batch, or ends the select when there is none.
    void take_batch();
    // Ends the select at the current tile if it breaks the order.
    void check_order();

    TileBatchQueue& queue_;
    sqlite3* db_ = nullptr;
    BatchWritten batch_written_;
    std::optional<TileBatch> batch_;
    std::size_t index_ = 0;
    std::int64_t position_ = 0;
    std::optional<Key> last_;
    std::optional<End> end_;
    bool keep_order_ = true;
};

}
