/*
 * Finds the files that interrupted imports or removals left in the library directory and deletes
 * them; the identifier before each suffix must pass `is_canonical_pack_id`, so other files with
 * the same suffixes are never touched.
 */
#include "pack/library_leftovers.h"

#include "pack/catalogue_file.h"
#include "pack/pack_id.h"

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace skarvel::pack {

namespace {

// The identifier before `suffix` in `file_name`, when it is canonical.
bool has_id_before(std::string_view file_name, std::string_view suffix)
{
    return file_name.ends_with(suffix) && is_canonical_pack_id(file_name.substr(0, file_name.size() - suffix.size()));
}

}

bool is_pending_library_file(std::string_view file_name)
{
    return has_id_before(file_name, ".pending") || has_id_before(file_name, ".json.pending");
}

std::size_t remove_leftovers(const LibraryState& library)
{
    std::error_code error;
    std::set<std::string> names;
    // All names are read before any is deleted, so unlinking cannot disturb the directory walk and
    // the catalogue lookup sees the whole listing; a read error ends the walk with the names
    // gathered so far.
    for (std::filesystem::directory_iterator entries(library.directory(), error), end; !error && entries != end;
        entries.increment(error))
        names.insert(entries->path().filename().native());

    std::size_t removed = 0;
    for (const std::string& name : names) {
        const bool orphan_pack = has_id_before(name, ".mbtiles")
            && !names.contains(name.substr(0, name.size() - std::string_view(".mbtiles").size()) + ".json");
        if ((orphan_pack || is_pending_library_file(name)) && ::unlink((library.directory() / name).c_str()) == 0)
            ++removed;
    }
    if (removed > 0)
        flush_directory(library.directory());
    return removed;
}

}
