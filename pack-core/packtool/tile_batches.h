#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace skarvel::packtool {

// Tiles read from a source, with their bytes copied out of SQLite so that another thread can
// write them while the next batch is read. A written batch goes back to the reader to be filled
// again, so that its memory is not given back to the system and faulted in anew for every batch.
class TileBatch {
public:
    struct Tile {
        std::int64_t zoom;
        std::int64_t column;
        std::int64_t row;
        std::size_t offset;
        std::size_t size;
    };

    void add(std::int64_t zoom, std::int64_t column, std::int64_t row, std::span<const std::uint8_t> data);
    const std::vector<Tile>& tiles() const { return tiles_; }
    std::span<const std::uint8_t> data(const Tile& tile) const { return { bytes_.data() + tile.offset, tile.size }; }
    std::size_t byte_count() const { return bytes_.size(); }
    bool empty() const { return tiles_.empty(); }
    // Empties the batch, keeping its memory for the next tiles.
    void clear();

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<Tile> tiles_;
};

// Hands batches from one reading thread to one writing thread, holding at most `capacity`
// waiting batches so that memory stays bounded whichever side is faster.
class TileBatchQueue {
public:
    explicit TileBatchQueue(std::size_t capacity);

    // Waits for room. Answers false (and drops the batch) once the writer has given up.
    bool push(TileBatch batch);
    // The reader has nothing more to give, whether it finished or failed.
    void finish();
    // Waits for a batch; answers nothing once the reader has finished and all are taken.
    std::optional<TileBatch> pop();
    // The writer stops taking batches; a waiting or later push answers false.
    void abandon();

    // An empty batch for the reader to fill: one the writer has given back, or a new one.
    TileBatch spare();
    // The writer is done with `batch`; its memory is kept for the reader.
    void give_back(TileBatch batch);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TileBatch> waiting_;
    std::vector<TileBatch> spares_;
    std::size_t capacity_;
    bool finished_ = false;
    bool abandoned_ = false;
};

}
