#pragma once

#include "core/result.h"
#include "pack/import_paths.h"
#include "pack/import_progress.h"
#include "pack/library_state.h"
#include "pack/pack.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace skarvel::pack {

// Copies the chosen file into `paths.pending_pack` (created exclusively) in one streaming pass
// and flushes it to the storage device. A database in write-ahead-log mode is marked as being in
// rollback-journal mode in the copy (two header bytes), so that opening it never creates files
// in the library. The file must start with the SQLite header, and the
// copied total must equal `expected_size`, the size read before the copy; anything else means
// the file changed meanwhile. Answers the copied total. Leaves the pending pack behind on
// failure (the caller removes the attempt's files). Errors: "Filen kunne ikke åpnes.", "Filen er
// ikke en gyldig SQLite-kartpakke.", "Filen er ikke en SQLite MBTiles-kartpakke.", "Kunne ikke
// lagre kartpakken lokalt.", "Kunne ikke lagre kartpakken lokalt. Kontroller ledig plass.",
// "Kartimporten ble avbrutt. Kontroller ledig plass.", "Kartfilen ble endret under importen.
// Prøv igjen.", "Kunne ikke fullføre lagringen av kartpakken.".
// Reports the bytes copied so far to `progress` when one is given.
Result<std::uint64_t> copy_into_pending(const std::filesystem::path& chosen, std::uint64_t expected_size,
    const std::filesystem::path& pending_pack, ImportProgress* progress = nullptr);

// Rewrites a file that the validation refuses into a pack it accepts: reads `chosen` (only
// reads it, and leaves nothing beside it) and writes the new pack into `output`, an empty file
// the import has created in the library; reports its progress. Its message says why a file
// cannot be imported at all. The import flushes and validates `output` afterwards.
using PackConverter = std::function<Result<void>(
    const std::filesystem::path& chosen, const std::filesystem::path& output, ImportProgress& progress)>;

// The size check the import makes of a pack `convert` wrote, before it validates it; answers the
// size. Errors: "Kunne ikke fullføre lagringen av kartpakken.", "Kartpakken blir større enn 2 GB
// i formatet programmet leser, og kan ikke importeres.".
Result<std::uint64_t> converted_pack_size(const std::filesystem::path& converted);

// A pack the import placed, or found in the library already.
struct ImportedPack {
    Pack pack;
    // The library held a pack with exactly these bytes; nothing new was stored.
    bool already_in_library = false;
};

// The import after its checks: `copy_into_pending`; a pack of `listed` with the same bytes ends
// the import with that pack; else the validation of the copy. When the validation refuses the
// copy and `convert` is given, the copy is dropped and `convert` writes the pending pack
// anew from the chosen file (which must keep its size meanwhile), which is flushed, compared
// with `listed` in the same way, and validated. Then the catalogue file is written to
// `paths.pending_catalogue` and flushed, and the pack and the catalogue are moved to their final
// names in that order, so that a catalogue file never names a missing pack, also after a power
// loss. Leaves files behind on failure (the caller removes them). Runs on a blocking worker.
// Errors: those of `copy_into_pending`, `validate_pack` (no `convert`) or `convert`, "Kartpakken
// blir større enn 2 GB i formatet programmet leser, og kan ikke importeres.", "Kunne ikke lagre
// kartinformasjonen.", "Kunne ikke fullføre kartimporten.".
Result<ImportedPack> copy_and_commit(const std::filesystem::path& chosen, std::uint64_t expected_size,
    const std::string& id, const ImportPaths& paths, const LibraryState& library, const std::vector<Pack>& listed,
    ImportProgress& progress, const PackConverter& convert);

}
