#pragma once

#include "core/result.h"
#include "pack/copy_and_commit.h"
#include "pack/library_state.h"
#include "pack/pack.h"

#include <filesystem>
#include <string>

namespace skarvel::pack {

// Smallest file an import accepts.
inline constexpr std::uint64_t min_pack_bytes = 512;

// Whether the file name's extension (the text after its last dot) is "mbtiles" in any ASCII
// case, and the name is valid UTF-8.
bool has_mbtiles_extension(const std::filesystem::path& chosen);

// Imports the file the user chose: tries the import lock, refuses a full library, checks the
// file's extension ("mbtiles" in any ASCII case), kind and size (512 bytes to 2 GiB, read
// without following links), then copies, validates and places it under a fresh identifier, or
// converts it with `convert` when the validation refuses the copy, or finds it in the library
// already (`copy_and_commit`). After a failure, and when the pack was there already, no file of
// the attempt is left in the library. The library's progress says how far the import has come
// and is idle again when it ends. The chosen file is only read. Runs on a blocking worker. Errors: "En kartimport pågår allerede.
// Vent til den er ferdig.", the messages of `list_library`, "Kartbiblioteket er fullt (200
// kartpakker).", "Velg en MBTiles-fil (.mbtiles).", "Filen kunne ikke åpnes.", "Velg en vanlig
// MBTiles-fil.", "Kartpakken må være mellom 512 byte og 2 GB.", "Kunne ikke lagre kartpakken
// lokalt." (no identifier), and those of `copy_and_commit`.
// The answer of an import: the pack's JSON form, with "alreadyImported":true added at the end when
// the library held the pack already.
std::string imported_pack_json(const ImportedPack& imported);

Result<ImportedPack> import_file(
    LibraryState& library, const std::filesystem::path& chosen, const PackConverter& convert = {});

}
