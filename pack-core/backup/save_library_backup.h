#pragma once

#include "core/result.h"

#include <filesystem>
#include <string_view>

namespace skarvel::backup {

// The answer of `save_backup` when the blocking worker that runs save_library_backup ends
// abnormally or is cancelled; also used when no fresh name for the temporary file can be made.
inline constexpr std::string_view backup_interrupted = "Sikkerhetskopieringen ble avbrutt.";

// Writes the backup `content` to `target` so that a file already there is either replaced whole
// or left as it was (core/replace_file.h, temporary files ".skarvel-backup-<UUID>.pending"). In
// order, the first failure answering its message:
//  1. `content` must pass library_backup_fault again (its message unchanged);
//  2. the file name of `target` must have the extension "json" in any ASCII case:
//     "Velg et filnavn som slutter med .json.";
//  3. then the steps of replace_file: "Ugyldig sted for sikkerhetskopien.", "Sikkerhetskopien
//     kunne ikke lagres på det valgte stedet.", "Sikkerhetskopien kunne ikke lagres. Kontroller
//     ledig plass.", "Sikkerhetskopien kunne ikke lagres. Den eksisterende filen er beholdt.",
//     "Sikkerhetskopien ble skrevet, men lagringen kunne ikke bekreftes. Prøv igjen.".
//
// Blocking file work: run it on a blocking worker thread, never on the main thread.
Result<void> save_library_backup(const std::filesystem::path& target, std::string_view content);

}
