#pragma once

#include "core/result.h"
#include "pack/library_state.h"
#include "pack/pack.h"

#include <string>
#include <vector>

namespace skarvel::pack {

// Most packs a listing accepts, and the count at which an import is refused.
inline constexpr std::size_t max_library_packs = 200;

// Most directory entries a listing reads; every file counts, whatever its name.
inline constexpr std::size_t max_library_entries = 801;

// Every pack whose catalogue file passes `load_pack`, newest first (equal times by id in byte
// order). Catalogue files that fail are left out silently. Scans the directory anew on every
// call; runs on a blocking worker. Errors: "Kunne ikke lese kartbiblioteket.", "Kartbiblioteket
// inneholder for mange filer.", "Kartbiblioteket er fullt.".
Result<std::vector<Pack>> list_library(const LibraryState& library);

// `list_library` as the compact JSON array the `list_packs` command answers.
Result<std::string> list_packs_json(const LibraryState& library);

}
