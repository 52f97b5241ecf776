#pragma once

#include "core/result.h"
#include "pack/file_attributes.h"

#include <filesystem>
#include <optional>

namespace skarvel::pack {

enum class ChosenFileFault { NotMbtiles, Unreadable, SymbolicLink, Directory, WrongSize };

// The checks an import makes of a chosen file before it copies anything, which the pack tool's
// examination reports the same way: the name's extension, then the file's own attributes (as
// `own_attributes` read them; none when they could not be read): a file, not a symbolic link or
// a folder, of an acceptable size. Errors are the import's Norwegian texts.
KindedResult<void, ChosenFileFault> check_chosen_file(
    const std::filesystem::path& chosen, const std::optional<FileAttributes>& attributes);

}
