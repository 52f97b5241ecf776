#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct sqlite3_file;

namespace skarvel::packtool {

// The writes of a file written from start to end (a new database filled in one transaction),
// gathered while each continues the one before and handed to the file in one call once
// `capacity` bytes are together, so that a conversion makes a fraction of the calls it made
// writing page by page. Everything gathered is written before the file
// is read, measured, cut, synced, unlocked or closed and when SQLite commits (its sync request
// comes even with synchronous=OFF), and a write that failed then fails that call and every later
// one: an error is never lost, only reported a little later than without gathering.
class GatheredWrites {
public:
    explicit GatheredWrites(std::size_t capacity);

    // Gathers or writes `size` bytes at `offset` of `file`; answers an SQLite status.
    int write(sqlite3_file* file, const void* data, std::size_t size, std::uint64_t offset);
    // Writes what is gathered; answers an SQLite status (the first failure for good).
    int flush(sqlite3_file* file);

private:
    int write_through(sqlite3_file* file, const void* data, std::size_t size, std::uint64_t offset);

    std::size_t capacity_;
    std::unique_ptr<std::byte[]> bytes_;
    std::uint64_t start_ = 0;
    std::size_t length_ = 0;
    int failure_ = 0;
};

}
