/*
 * Removes and renames packs in the library while holding the import lock, and checks display names
 * that the user types. Both operations find their files through `ImportPaths` for the id. Each
 * unlink or rename is followed by a directory flush, so a crash leaves the steps on disk in the
 * order they were taken.
 */
#include "pack/change_library.h"

#include "core/unicode_text.h"
#include "pack/catalogue_file.h"
#include "pack/file_attributes.h"
#include "pack/import_paths.h"
#include "pack/load_pack.h"
#include "pack/pack_id.h"

#include <unistd.h>

#include <cerrno>

namespace skarvel::pack {

namespace {

constexpr std::size_t max_name_characters = 160;
constexpr auto library_busy = "En kartimport pågår. Vent til den er ferdig, og prøv igjen.";

// A file that is already gone counts as removed. `errno` is read only when `unlink` has failed.
bool removed_or_missing(const std::filesystem::path& file)
{
    return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

}

Result<void> remove_pack(LibraryState& library, std::string_view id)
{
    if (!is_canonical_pack_id(id))
        return failure("Ugyldig kartpakke-ID.");
    // When another import holds the lock, this refuses at once and does not wait.
    const auto holder = library.import_lock().take();
    if (!holder)
        return failure(library_busy);

    const auto paths = ImportPaths::for_id(library.directory(), id);
    const bool listed = own_attributes(paths.final_catalogue).has_value();
    // A pack file without its catalogue still counts as present, so a removal that was cut short
    // can be finished.
    if (!listed && !own_attributes(paths.final_pack))
        return failure("Kartpakken finnes ikke i biblioteket.");
    // The catalogue goes first and is made durable, so a crash before the next step leaves only an
    // unlisted pack file, which a later call removes.
    if (listed && (::unlink(paths.final_catalogue.c_str()) != 0 || !flush_directory(library.directory())))
        return failure("Kunne ikke fjerne kartpakken.");
    if (!removed_or_missing(paths.final_pack) || !flush_directory(library.directory()))
        return failure("Kartpakken er fjernet fra listen, men filen kunne ikke slettes.");
    return {};
}

Result<std::string> checked_pack_name(std::string_view name)
{
    const auto refused = failure("Skriv et kartnavn på 1–160 tegn, uten kontrolltegn.");
    if (!is_valid_utf8(name))
        return refused;
    const std::string_view trimmed = trim_unicode_white_space(name);
    std::size_t characters = 0;
    std::size_t position = 0;
    while (position < trimmed.size()) {
        const auto character = next_scalar_value(trimmed, position);
        // The checks apply to the trimmed name, so a tab inside it such as "Kart\tA" is refused,
        // and so is U+0085.
        if (!character || *character < 0x20 || (*character >= 0x7F && *character <= 0x9F))
            return refused;
        ++characters;
    }
    // The count is of scalar values, not bytes: "Ålesund" counts as 7 characters although it takes
    // 8 bytes.
    if (characters == 0 || characters > max_name_characters)
        return refused;
    return std::string(trimmed);
}

Result<Pack> rename_pack(LibraryState& library, std::string_view id, std::string_view name)
{
    // The name is checked before the id and the lock, so a bad name is refused even while an
    // import is running.
    auto checked = TRY(checked_pack_name(name));
    if (!is_canonical_pack_id(id))
        return failure("Ugyldig kartpakke-ID.");
    const auto holder = library.import_lock().take();
    if (!holder)
        return failure(library_busy);
    auto pack = load_pack(library, id);
    if (!pack)
        return pack;
    pack->name = std::move(checked);

    // Under the lock no import uses this identifier, so a pending catalogue of that name is a
    // leftover of a renaming cut short.
    const auto paths = ImportPaths::for_id(library.directory(), id);
    removed_or_missing(paths.pending_catalogue);
    if (!write_pending_catalogue(paths.pending_catalogue, *pack)
        || ::rename(paths.pending_catalogue.c_str(), paths.final_catalogue.c_str()) != 0
        || !flush_directory(library.directory())) {
        // If the rename did not happen, the final catalogue still holds the old name and only the
        // pending copy is removed.
        removed_or_missing(paths.pending_catalogue);
        return failure("Kunne ikke lagre det nye navnet.");
    }
    return pack;
}

}
