/*
 * Keeps one buffer of bytes for the file range starting at start_: a write that continues it and
 * fits is copied in, anything else first flushes the buffer and starts a new run, and the first
 * failed xWrite is stored and returned by every later call.
 */
#include "packtool/gathered_writes.h"

#include <sqlite3.h>

#include <cstring>
#include <new>

namespace skarvel::packtool {

GatheredWrites::GatheredWrites(std::size_t capacity)
    : capacity_(capacity)
    , bytes_(new (std::nothrow) std::byte[capacity])
{
}

int GatheredWrites::write(sqlite3_file* file, const void* data, std::size_t size, std::uint64_t offset)
{
    if (failure_ != SQLITE_OK)
        return failure_;
    // Example with capacity 65536: after 4096 bytes at offset 0, 4096 bytes at offset 4096
    // continue the run; 4096 bytes at 12288 flush the first 8192 and start a new run there.
    const bool continues = length_ > 0 && offset == start_ + length_ && length_ + size <= capacity_;
    if (!continues) {
        if (const int flushed = flush(file); flushed != SQLITE_OK)
            return flushed;
        // With no buffer (the allocation failed) or a write that alone would fill it, the bytes go
        // straight to the file; length_ is already 0 here.
        if (!bytes_ || size >= capacity_)
            return write_through(file, data, size, offset);
        start_ = offset;
    }
    std::memcpy(bytes_.get() + length_, data, size);
    length_ += size;
    // A full buffer is written at once, so the next write never finds length_ equal to capacity_.
    if (length_ == capacity_)
        return flush(file);
    return SQLITE_OK;
}

int GatheredWrites::flush(sqlite3_file* file)
{
    if (failure_ != SQLITE_OK || length_ == 0)
        return failure_;
    // length_ is cleared before the write, so a failed write is not retried; failure_ carries the
    // error instead.
    const std::size_t length = length_;
    length_ = 0;
    return write_through(file, bytes_.get(), length, start_);
}

int GatheredWrites::write_through(sqlite3_file* file, const void* data, std::size_t size, std::uint64_t offset)
{
    const int status = file->pMethods->xWrite(file, data, static_cast<int>(size), static_cast<sqlite3_int64>(offset));
    if (status != SQLITE_OK)
        failure_ = status;
    return status;
}

}
