#include "pack/library_version.h"

#include <filesystem>

namespace skarvel::pack {

// Answers the library directory's modification time as a quoted count of file-clock ticks; only a
// change in the value matters, not the value itself.
Result<std::string> library_version_json(const LibraryState& library)
{
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(library.directory(), error);
    if (error)
        return failure("Kunne ikke lese kartbiblioteket.");
    return "\"" + std::to_string(changed.time_since_epoch().count()) + "\"";
}

}
