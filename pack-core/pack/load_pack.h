#pragma once

#include "core/result.h"
#include "pack/library_state.h"
#include "pack/pack.h"

#include <string_view>

namespace skarvel::pack {

// Largest catalogue file the library reads.
inline constexpr std::uint64_t max_catalogue_bytes = 16'384;

// Largest pack database the library holds: 2 GiB.
inline constexpr std::uint64_t max_pack_bytes = 2'147'483'648;

// Loads and checks the catalogue file of pack `id` and confirms, without following links, that
// its pack file is still there with the size the catalogue states. Runs on a blocking worker.
// Errors: "Ugyldig kartpakke-ID.", "Kartpakken finnes ikke i biblioteket.", "Ugyldig lokal
// kartinformasjon.", "Kartinformasjonen kunne ikke åpnes.", "Kartinformasjonen kunne ikke
// leses.", "Kartpakken finnes ikke lenger på enheten.", "Den lokale kartpakken er endret eller
// skadet. Importer den på nytt.".
Result<Pack> load_pack(const LibraryState& library, std::string_view id);

}
