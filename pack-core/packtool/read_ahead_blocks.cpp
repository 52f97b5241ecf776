#include "packtool/read_ahead_blocks.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace skarvel::packtool {

ReadAheadBlocks::ReadAheadBlocks(ReadAheadShape shape)
    : shape_(shape)
    , blocks_(shape.blocks)
{
}

bool ReadAheadBlocks::Block::holds(std::uint64_t offset, std::size_t size) const
{
    return length > 0 && offset >= start && offset - start + size <= length;
}

bool ReadAheadBlocks::serve(sqlite3_file* file, void* out, std::size_t size, std::uint64_t offset)
{
    // A large read gains nothing from a block and would push out what a scan still needs.
    if (size == 0 || size > shape_.block_bytes / 4)
        return false;
    ++clock_;
    for (auto& block : blocks_) {
        if (block.holds(offset, size)) {
            copy_out(block, out, size, offset);
            return true;
        }
    }
    Block* target = nullptr;
    for (auto& block : blocks_) {
        if (block.length > 0 && offset >= block.start && offset < block.start + block.length + shape_.block_bytes)
            target = &block;
    }
    if (target == nullptr && std::ranges::find(read_ends_, offset) != read_ends_.end())
        target = &*std::ranges::min_element(blocks_, {}, &Block::last_use);
    if (target != nullptr && fill(file, *target, size, offset)) {
        copy_out(*target, out, size, offset);
        return true;
    }
    read_ends_[next_read_end_++ % read_ends_.size()] = offset + size;
    return false;
}

void ReadAheadBlocks::forget()
{
    for (auto& block : blocks_)
        block.length = 0;
    file_size_.reset();
}

void ReadAheadBlocks::copy_out(Block& block, void* out, std::size_t size, std::uint64_t offset)
{
    std::memcpy(out, block.bytes.get() + (offset - block.start), size);
    block.last_use = clock_;
}

// Reads a block at `offset`: as much of the file as there is, up to the block's size, which must
// cover the `size` bytes asked for. A failed block read leaves the block empty and the file's
// size to be asked again, since a file that shrank is the likeliest reason.
bool ReadAheadBlocks::fill(sqlite3_file* file, Block& block, std::size_t size, std::uint64_t offset)
{
    block.length = 0;
    if (!file_size_) {
        sqlite3_int64 bytes = 0;
        if (file->pMethods->xFileSize(file, &bytes) != SQLITE_OK || bytes < 0)
            return false;
        file_size_ = static_cast<std::uint64_t>(bytes);
    }
    if (offset >= *file_size_ || *file_size_ - offset < size)
        return false;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(shape_.block_bytes, *file_size_ - offset));
    if (!block.bytes)
        block.bytes.reset(new (std::nothrow) std::byte[shape_.block_bytes]);
    if (!block.bytes)
        return false;
    if (file->pMethods->xRead(file, block.bytes.get(), static_cast<int>(length), static_cast<sqlite3_int64>(offset))
        != SQLITE_OK) {
        file_size_.reset();
        return false;
    }
    block.start = offset;
    block.length = length;
    return true;
}

}
