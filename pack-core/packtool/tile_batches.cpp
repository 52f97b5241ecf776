/*
 * Carries tile data from one reading thread to one writing thread in reusable batches. A reader
 * takes an empty batch from `spare`, fills it with `add` and hands it over with `push`. It calls
 * `finish` when it has nothing more. The writer loops on `pop` until it answers nothing, and
 * returns each written batch with `give_back`, or calls `abandon` to stop. One mutex and one
 * condition variable guard the waiting queue, the spares and both flags, and every state change
 * wakes all waiters.
 */
#include "packtool/tile_batches.h"

namespace skarvel::packtool {

void TileBatch::add(std::int64_t zoom, std::int64_t column, std::int64_t row, std::span<const std::uint8_t> data)
{
    // The tile's offset is read before its bytes are appended, so it is where they start. For
    // example, a 10-byte tile and then a 5-byte tile get offsets 0 and 10.
    tiles_.push_back({ zoom, column, row, bytes_.size(), data.size() });
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

void TileBatch::clear()
{
    tiles_.clear();
    bytes_.clear();
}

TileBatchQueue::TileBatchQueue(std::size_t capacity)
    : capacity_(capacity)
{
}

bool TileBatchQueue::push(TileBatch batch)
{
    std::unique_lock lock(mutex_);
    // Blocks while the queue holds `capacity_` batches. Once it is abandoned, the push returns
    // false without waiting.
    changed_.wait(lock, [this] { return abandoned_ || waiting_.size() < capacity_; });
    if (abandoned_)
        return false;
    waiting_.push_back(std::move(batch));
    // Wakes a `pop` waiting on an empty queue.
    changed_.notify_all();
    return true;
}

void TileBatchQueue::finish()
{
    const std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

std::optional<TileBatch> TileBatchQueue::pop()
{
    std::unique_lock lock(mutex_);
    // After `finish`, batches still waiting are handed out one by one. Only an empty queue answers
    // nothing.
    changed_.wait(lock, [this] { return finished_ || !waiting_.empty(); });
    if (waiting_.empty())
        return std::nullopt;
    TileBatch batch = std::move(waiting_.front());
    waiting_.pop_front();
    // Wakes a `push` that was waiting for room.
    changed_.notify_all();
    return batch;
}

void TileBatchQueue::abandon()
{
    const std::lock_guard lock(mutex_);
    abandoned_ = true;
    // Discarding the waiting batches frees their memory, since the writer will not take them.
    waiting_.clear();
    changed_.notify_all();
}

TileBatch TileBatchQueue::spare()
{
    const std::lock_guard lock(mutex_);
    if (spares_.empty())
        return TileBatch();
    TileBatch batch = std::move(spares_.back());
    spares_.pop_back();
    return batch;
}

void TileBatchQueue::give_back(TileBatch batch)
{
    // The batch is cleared outside the lock. A batch that is not kept is simply destroyed here.
    batch.clear();
    const std::lock_guard lock(mutex_);
    // Never more batches in all than can be waiting, filled and written at once.
    if (spares_.size() < capacity_ && !abandoned_)
        spares_.push_back(std::move(batch));
}

}
