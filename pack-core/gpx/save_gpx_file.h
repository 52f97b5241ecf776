#pragma once

#include "core/result.h"

#include <filesystem>
#include <string_view>

namespace skarvel::gpx {

// The answer of `save_gpx` when the blocking worker that runs save_gpx_file ends abnormally or
// is cancelled; also used when no fresh name for the temporary file can be made.
inline constexpr std::string_view gpx_export_interrupted = "GPX-eksporten ble avbrutt.";

// Writes `content` to `target` so that a file already there is either replaced whole or left
// as it was. In order, the first failure answering its message:
//  1. `content` must pass check_gpx again (its message unchanged);
//  2. the file name of `target` must have the extension "gpx" in any ASCII case:
//     "Velg et filnavn som slutter med .gpx.";
//  3. `target` must name its directory: "Ugyldig sted for GPX-eksporten.";
//  4. in that directory ".skarvel-export-<random UUID v4>.pending" is created exclusively:
//     "GPX-filen kunne ikke lagres på det valgte stedet.";
//  5. the bytes of `content` are written exactly as given and flushed to the storage device:
//     "GPX-filen kunne ikke lagres. Kontroller ledig plass.";
//  6. the temporary file is renamed over `target`:
//     "GPX-filen kunne ikke lagres. Den eksisterende filen er beholdt.";
//  7. the directory is flushed so that the new name is durable: "GPX-filen ble skrevet, men
//     lagringen kunne ikke bekreftes. Prøv igjen." (a directory that cannot be opened for
//     reading is not flushed, and the save stands).
// A file that `target` replaces passes its access bits on to the new one (a failure to set
// them answers the message of step 4); a new file gets the defaults of the user's umask.
// A temporary file this call created is deleted whenever a step before the rename fails.
//
// Blocking file work: run it on a blocking worker thread, never on the main thread. Calls may
// run at the same time; each has its own temporary file, and the last rename wins.
Result<void> save_gpx_file(const std::filesystem::path& target, std::string_view content);

}
