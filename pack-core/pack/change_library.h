#pragma once

#include "core/result.h"
#include "pack/library_state.h"
#include "pack/pack.h"

#include <string>
#include <string_view>

namespace skarvel::pack {

// Removes pack `id` from the library, holding the import lock: first its catalogue file (from
// then on the pack is neither listed nor read), then its pack file, each removal made durable
// before the next. A pack file whose catalogue file is gone already (a removal cut short) is
// removed too. Runs on a blocking worker. Errors: "Ugyldig kartpakke-ID.", "En kartimport pågår.
// Vent til den er ferdig, og prøv igjen.", "Kartpakken finnes ikke i biblioteket.", "Kunne ikke
// fjerne kartpakken.", "Kartpakken er fjernet fra listen, men filen kunne ikke slettes.".
Result<void> remove_pack(LibraryState& library, std::string_view id);

// The rules for a pack's display name typed by the user: white space trimmed at both ends, then
// 1 to 160 characters, none of them U+0000–U+001F or U+007F–U+009F. Answers the trimmed name.
// Error: "Skriv et kartnavn på 1–160 tegn, uten kontrolltegn.".
Result<std::string> checked_pack_name(std::string_view name);

// Gives pack `id` the name `name` (`checked_pack_name`), holding the import lock: the catalogue
// file is written anew beside it, flushed and moved over it, so that a crash leaves the old or
// the new name and never a damaged catalogue. Answers the pack with its new name. Runs on a
// blocking worker. Errors: those of `checked_pack_name` and `load_pack`, "En kartimport pågår.
// Vent til den er ferdig, og prøv igjen.", "Kunne ikke lagre det nye navnet.".
Result<Pack> rename_pack(LibraryState& library, std::string_view id, std::string_view name);

}
