#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3_file;

namespace skarvel::packtool {

// The most the default VFS moves in one read or write, rounded down to whole 4 KiB pages: it
// takes at most 128 KiB - 1 bytes in one call (older ones cut the rest off, and a longer write is
// reported as a full disk).
inline constexpr std::size_t largest_vfs_transfer = (128 << 10) - (4 << 10);

// How much a file read ahead holds: `blocks` blocks of `block_bytes` each.
struct ReadAheadShape {
    std::size_t block_bytes = largest_vfs_transfer;
    std::size_t blocks = 8;
};

// The small reads of a file read from start to end (a table scan), served from a few large
// blocks, each read with one call, so that a scan makes a fraction of the system calls it made
// reading page by page. A read that starts in or just past a held block
// (the next pages of a scan), or where the last direct read ended, fills a block from there. Any
// other read, and every read a block cannot serve whole (a block that would pass the end of the
// file, a failed or short block read), is left to the file itself, so that a short read or an
// error reaches SQLite exactly as the file reports it. Only for files nobody writes meanwhile:
// a block keeps the bytes it read.
class ReadAheadBlocks {
public:
    explicit ReadAheadBlocks(ReadAheadShape shape);

    // Copies `size` bytes at `offset` of `file` into `out` from a block, filling one first when
    // the read continues a scan. Answers false when the caller is to read the file itself.
    bool serve(sqlite3_file* file, void* out, std::size_t size, std::uint64_t offset);

    // Forgets every block and the file's size, for a file that is written after all.
    void forget();

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::uint64_t start = 0;
        std::size_t length = 0;
        std::uint64_t last_use = 0;

        bool holds(std::uint64_t offset, std::size_t size) const;
    };

    void copy_out(Block& block, void* out, std::size_t size, std::uint64_t offset);
    bool fill(sqlite3_file* file, Block& block, std::size_t size, std::uint64_t offset);

    ReadAheadShape shape_;
    std::vector<Block> blocks_;
    std::optional<std::uint64_t> file_size_;
    // Where the last few reads left to the file ended: a read starting there begins a scan.
    std::array<std::uint64_t, 4> read_ends_ {};
    std::size_t next_read_end_ = 0;
    std::uint64_t clock_ = 0;
};

}
