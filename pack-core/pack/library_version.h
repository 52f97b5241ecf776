#pragma once

#include "core/result.h"
#include "pack/library_state.h"

#include <string>

namespace skarvel::pack {

// A token that changes whenever a file is added to, removed from or renamed in the library
// directory (an import, a removal or a renaming, by the program or the pack tool): the directory's
// own modification time, in the file system's resolution, as a JSON string. The page lists the
// packs again when it changes. One attribute read; runs on a blocking worker. Error: "Kunne ikke
// lese kartbiblioteket.".
Result<std::string> library_version_json(const LibraryState& library);

}
