#pragma once

#include "packtool/read_ahead_blocks.h"

#include <cstddef>

namespace skarvel::packtool {

// The sizes a sequential-file VFS works with.
struct SequentialFileShape {
    ReadAheadShape read_ahead;
    std::size_t gathered_write_bytes = largest_vfs_transfer;
};

// A SQLite VFS over another one for database files that are read or written from start to end:
// a main database opened read-only is read ahead in large blocks (`ReadAheadBlocks`), one opened
// for writing has its writes gathered into large ones (`GatheredWrites`). Everything else
// (journals, temporary files, locks, syncs) is the VFS underneath unchanged. Registered by name,
// never as the default, so that only the connections opened with it read and write this way.
//
// Registers it as `name` over the VFS `below` (the default one when null) and answers whether it
// is there. Registering a name twice keeps the first.
bool register_sequential_file_vfs(const char* name, const char* below = nullptr, SequentialFileShape shape = {});

// The name of the sequential-file VFS over the default one, registered on first use; null when
// that failed, which leaves a connection on the default VFS.
const char* sequential_file_vfs();

}
