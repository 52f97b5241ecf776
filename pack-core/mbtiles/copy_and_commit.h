#pragma once

#include "core/result.h"
#include "mbtiles/import_paths.h"
#include "mbtiles/pack.h"

#include <cstdint>
#include <filesystem>
#include <string>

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
Result<std::uint64_t> copy_into_pending(const std::filesystem::path& chosen, std::uint64_t expected_size,
    const std::filesystem::path& pending_pack);

// The import after its checks: `copy_into_pending`, validation of the copy, the catalogue file
// written to `paths.pending_catalogue` and flushed, then the pack and the catalogue moved to
// their final names in that order, so that a catalogue file never names a missing pack, also
// after a power loss. Leaves files behind on failure (the caller removes them). Runs on a
// blocking worker. Errors: those of `copy_into_pending` and `validate_pack`, "Kunne ikke lagre
// kartinformasjonen.", "Kunne ikke fullføre kartimporten.".
Result<Pack> copy_and_commit(const std::filesystem::path& chosen, std::uint64_t expected_size, const std::string& id,
    const ImportPaths& paths);

}
