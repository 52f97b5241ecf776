/*
 * Checks a chosen file before an import copies anything, in a fixed order: extension, readable
 * attributes, not a symbolic link, not a folder, then size. The first check that fails gives both
 * its fault kind and its message.
 */
#include "pack/chosen_file_check.h"

#include "pack/import_file.h"
#include "pack/load_pack.h"

namespace skarvel::pack {

KindedResult<void, ChosenFileFault> check_chosen_file(
    const std::filesystem::path& chosen, const std::optional<FileAttributes>& attributes)
{
    if (!has_mbtiles_extension(chosen))
        return failure(ChosenFileFault::NotMbtiles, "Velg en MBTiles-fil (.mbtiles).");
    if (!attributes)
        return failure(ChosenFileFault::Unreadable, "Filen kunne ikke åpnes.");
    if (attributes->kind == FileKind::SymbolicLink)
        return failure(ChosenFileFault::SymbolicLink, "Velg en vanlig MBTiles-fil.");
    if (attributes->kind == FileKind::Directory)
        return failure(ChosenFileFault::Directory, "Velg en vanlig MBTiles-fil.");
    // Sizes exactly equal to `min_pack_bytes` or `max_pack_bytes` are accepted.
    if (attributes->size < min_pack_bytes || attributes->size > max_pack_bytes)
        return failure(ChosenFileFault::WrongSize, "Kartpakken må være mellom 512 byte og 2 GB.");
    return {};
}

}
