#pragma once

#include "pack/library_state.h"

#include <cstddef>
#include <string_view>

namespace skarvel::pack {

// Whether `file_name` is a file that only an unfinished change of the library has: a pending pack
// (ID.pending) or a pending catalogue (ID.json.pending) of a canonical identifier.
bool is_pending_library_file(std::string_view file_name);

// Removes what interrupted work left in the library directory: every pending pack and pending
// catalogue, and every pack file (ID.mbtiles) whose catalogue file is missing (an import or removal
// cut short between its two steps). The caller holds the library's lock, so no writer of these
// files lives. A file that cannot be removed is skipped; the next call tries again. Flushes the
// directory when it removed anything. Answers how many files it removed. Blocking file work.
std::size_t remove_leftovers(const LibraryState& library);

}
