#include "packtool/sequential_file_vfs.h"

#include "packtool/gathered_writes.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace skarvel::packtool {

namespace {

struct SequentialFileVfs {
    sqlite3_vfs vfs {};
    sqlite3_vfs* below = nullptr;
    SequentialFileShape shape;
    std::string name;
};

sqlite3_vfs* below_of(sqlite3_vfs* vfs)
{
    return static_cast<SequentialFileVfs*>(vfs->pAppData)->below;
}

// What SQLite allocates for a file of this VFS: this, then the file of the VFS underneath.
struct SequentialFile {
    sqlite3_file base;
    sqlite3_io_methods methods;
    // Made in place when the file is opened (SQLite only hands over raw memory) and ended when it
    // is closed; at most one of them, none for a file used as it is underneath.
    std::unique_ptr<ReadAheadBlocks> reading;
    std::unique_ptr<GatheredWrites> writing;

    sqlite3_file* below() { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<std::byte*>(this) + below_offset()); }
    static constexpr std::size_t below_offset()
    {
        return (sizeof(SequentialFile) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t)
            * alignof(std::max_align_t);
    }
};

SequentialFile* own(sqlite3_file* file)
{
    return reinterpret_cast<SequentialFile*>(file);
}

sqlite3_file* below_file(sqlite3_file* file)
{
    return own(file)->below();
}

// What is gathered for writing, written; an SQLite status.
int flush(sqlite3_file* file)
{
    return own(file)->writing ? own(file)->writing->flush(below_file(file)) : SQLITE_OK;
}

// Writes what was gathered, then makes the call `method` of the file below: for every call after
// which that file must hold all SQLite wrote.
template<auto method, typename... Arguments>
int flushed_then(sqlite3_file* file, Arguments... arguments)
{
    if (const int flushed = flush(file); flushed != SQLITE_OK)
        return flushed;
    return (below_file(file)->pMethods->*method)(below_file(file), arguments...);
}

// The call `method` of the file below, as it is.
template<auto method, typename Answer, typename... Arguments>
Answer forwarded(sqlite3_file* file, Arguments... arguments)
{
    return (below_file(file)->pMethods->*method)(below_file(file), arguments...);
}

int file_close(sqlite3_file* file)
{
    const int flushed = flush(file);
    std::destroy_at(&own(file)->reading);
    std::destroy_at(&own(file)->writing);
    const int closed = below_file(file)->pMethods->xClose(below_file(file));
    return flushed != SQLITE_OK ? flushed : closed;
}

int file_read(sqlite3_file* file, void* out, int size, sqlite3_int64 offset)
{
    const auto& reading = own(file)->reading;
    if (reading && size > 0 && offset >= 0
        && reading->serve(below_file(file), out, static_cast<std::size_t>(size), static_cast<std::uint64_t>(offset)))
        return SQLITE_OK;
    return flushed_then<&sqlite3_io_methods::xRead>(file, out, size, offset);
}

int file_write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset)
{
    if (own(file)->writing && size > 0 && offset >= 0)
        return own(file)->writing->write(below_file(file), data, static_cast<std::size_t>(size), static_cast<std::uint64_t>(offset));
    if (own(file)->reading)
        own(file)->reading->forget();
    return flushed_then<&sqlite3_io_methods::xWrite>(file, data, size, offset);
}

int file_truncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (own(file)->reading)
        own(file)->reading->forget();
    return flushed_then<&sqlite3_io_methods::xTruncate>(file, size);
}

// SQLite asks for a sync at every commit, in place of the sync itself when synchronous=OFF: the
// moment a failed write must fail the commit at the latest.
int file_control(sqlite3_file* file, int operation, void* argument)
{
    if (operation == SQLITE_FCNTL_SYNC)
        return flushed_then<&sqlite3_io_methods::xFileControl>(file, operation, argument);
    return forwarded<&sqlite3_io_methods::xFileControl, int>(file, operation, argument);
}

// The methods of a file: the ones of the file underneath, read ahead or gathered. Only
// what the file underneath has, so that SQLite sees the same abilities (shared memory for a
// log, memory mapping) as without this VFS.
sqlite3_io_methods methods_over(const sqlite3_io_methods& below)
{
    sqlite3_io_methods methods {};
    methods.iVersion = std::min(below.iVersion, 3);
    methods.xClose = file_close;
    methods.xRead = file_read;
    methods.xWrite = file_write;
    methods.xTruncate = file_truncate;
    methods.xSync = flushed_then<&sqlite3_io_methods::xSync>;
    methods.xFileSize = flushed_then<&sqlite3_io_methods::xFileSize>;
    methods.xLock = forwarded<&sqlite3_io_methods::xLock>;
    methods.xUnlock = flushed_then<&sqlite3_io_methods::xUnlock>;
    methods.xCheckReservedLock = forwarded<&sqlite3_io_methods::xCheckReservedLock>;
    methods.xFileControl = file_control;
    methods.xSectorSize = forwarded<&sqlite3_io_methods::xSectorSize>;
    methods.xDeviceCharacteristics = forwarded<&sqlite3_io_methods::xDeviceCharacteristics>;
    if (methods.iVersion >= 2 && below.xShmMap != nullptr) {
        methods.xShmMap = forwarded<&sqlite3_io_methods::xShmMap>;
        methods.xShmLock = forwarded<&sqlite3_io_methods::xShmLock>;
        methods.xShmBarrier = forwarded<&sqlite3_io_methods::xShmBarrier>;
        methods.xShmUnmap = forwarded<&sqlite3_io_methods::xShmUnmap>;
    }
    if (methods.iVersion >= 3 && below.xFetch != nullptr) {
        methods.xFetch = flushed_then<&sqlite3_io_methods::xFetch>;
        methods.xUnfetch = forwarded<&sqlite3_io_methods::xUnfetch>;
    }
    return methods;
}

int vfs_open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags)
{
    auto* opened = own(file);
    opened->base.pMethods = nullptr;
    sqlite3_file* below = opened->below();
    below->pMethods = nullptr;
    const int status = below_of(vfs)->xOpen(below_of(vfs), name, below, flags, out_flags);
    // SQLite closes a file whose open failed only when it has methods, so the file underneath
    // gets its close exactly when it asked for one.
    if (below->pMethods == nullptr)
        return status;
    opened->methods = methods_over(*below->pMethods);
    opened->base.pMethods = &opened->methods;
    std::construct_at(&opened->reading);
    std::construct_at(&opened->writing);
    // Without the memory for it a file is used as it is underneath.
    if (status == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
        const auto& shape = static_cast<SequentialFileVfs*>(vfs->pAppData)->shape;
        try {
            if ((flags & SQLITE_OPEN_READONLY) != 0)
                opened->reading = std::make_unique<ReadAheadBlocks>(shape.read_ahead);
            else
                opened->writing = std::make_unique<GatheredWrites>(shape.gathered_write_bytes);
        } catch (const std::bad_alloc&) {
        }
    }
    return status;
}

// The call `method` of the VFS below, as it is.
template<auto method, typename Answer, typename... Arguments>
Answer vfs_forwarded(sqlite3_vfs* vfs, Arguments... arguments)
{
    return (below_of(vfs)->*method)(below_of(vfs), arguments...);
}

// Lives as long as the process: SQLite keeps a pointer to every registered VFS.
std::mutex registered_mutex;
std::deque<SequentialFileVfs> registered;

}

bool register_sequential_file_vfs(const char* name, const char* below, SequentialFileShape shape)
{
    if (sqlite3_initialize() != SQLITE_OK || name == nullptr || shape.read_ahead.block_bytes == 0
        || shape.read_ahead.blocks == 0 || shape.gathered_write_bytes == 0)
        return false;
    const std::lock_guard lock(registered_mutex);
    if (sqlite3_vfs_find(name) != nullptr)
        return true;
    sqlite3_vfs* under = sqlite3_vfs_find(below);
    if (under == nullptr || under->iVersion < 2)
        return false;

    auto& entry = registered.emplace_back();
    entry.below = under;
    entry.shape = shape;
    entry.name = name;
    sqlite3_vfs& vfs = entry.vfs;
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(SequentialFile::below_offset()) + under->szOsFile;
    vfs.mxPathname = under->mxPathname;
    vfs.zName = entry.name.c_str();
    vfs.pAppData = &entry;
    vfs.xOpen = vfs_open;
    vfs.xDelete = vfs_forwarded<&sqlite3_vfs::xDelete>;
    vfs.xAccess = vfs_forwarded<&sqlite3_vfs::xAccess>;
    vfs.xFullPathname = vfs_forwarded<&sqlite3_vfs::xFullPathname>;
    vfs.xDlOpen = vfs_forwarded<&sqlite3_vfs::xDlOpen>;
    vfs.xDlError = vfs_forwarded<&sqlite3_vfs::xDlError>;
    vfs.xDlSym = vfs_forwarded<&sqlite3_vfs::xDlSym>;
    vfs.xDlClose = vfs_forwarded<&sqlite3_vfs::xDlClose>;
    vfs.xRandomness = vfs_forwarded<&sqlite3_vfs::xRandomness>;
    vfs.xSleep = vfs_forwarded<&sqlite3_vfs::xSleep>;
    vfs.xCurrentTime = vfs_forwarded<&sqlite3_vfs::xCurrentTime>;
    vfs.xGetLastError = vfs_forwarded<&sqlite3_vfs::xGetLastError>;
    vfs.xCurrentTimeInt64 = vfs_forwarded<&sqlite3_vfs::xCurrentTimeInt64>;
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) {
        registered.pop_back();
        return false;
    }
    return true;
}

const char* sequential_file_vfs()
{
    static constexpr const char* name = "skarvel-sequential-file";
    static const bool registered_once = register_sequential_file_vfs(name);
    return registered_once ? name : nullptr;
}

}
