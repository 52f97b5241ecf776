#pragma once

#include "core/result.h"
#include "pack/library_state.h"
#include "pack/pack.h"

#include <string>
#include <vector>

namespace skarvel::pack {

// The count of packs at which an import is refused. A library that holds more (made by an older
// version, or by hand) is still listed whole, so that the user can see and remove packs.
inline constexpr std::size_t max_library_packs = 200;

// Most directory entries a listing reads. Every file counts, whatever its name, except pack files
// (counted through their catalogue files) and the pending files of interrupted work.
inline constexpr std::size_t max_library_entries = 801;

// Every pack whose catalogue file passes `load_pack`, newest first (equal times by id in byte
// order). Catalogue files that fail are left out silently. Scans the directory anew on every
// call; runs on a blocking worker. Errors: "Kunne ikke lese kartbiblioteket.", "Kartbiblioteket
// inneholder for mange filer.".
Result<std::vector<Pack>> list_library(const LibraryState& library);

// `list_library` as the compact JSON array the `list_packs` command answers.
Result<std::string> list_packs_json(const LibraryState& library);

}
