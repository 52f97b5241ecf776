/*
 * Names the four files an import attempt may write, all in the library directory and built from
 * the identifier alone, and deletes them together when the attempt is abandoned.
 */
#include "pack/import_paths.h"

#include <string>

namespace skarvel::pack {

ImportPaths ImportPaths::for_id(const std::filesystem::path& library_directory, std::string_view id)
{
    const std::string stem(id);
    return ImportPaths {
        library_directory / (stem + ".pending"),
        library_directory / (stem + ".mbtiles"),
        library_directory / (stem + ".json"),
        library_directory / (stem + ".json.pending"),
    };
}

void ImportPaths::remove_all() const
{
    std::error_code ignored;
    for (const auto* path : { &pending_pack, &pending_catalogue, &final_pack, &final_catalogue })
        std::filesystem::remove(*path, ignored);
}

}
