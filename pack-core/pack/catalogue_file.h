#pragma once

#include "core/result.h"
#include "pack/pack.h"

#include <filesystem>

namespace skarvel::pack {

// Creates `pending_catalogue` exclusively (never through a link), writes the pack's JSON form
// into it and flushes it to the storage device. Leaves the file behind on failure. Error:
// "Kunne ikke lagre kartinformasjonen.".
Result<void> write_pending_catalogue(const std::filesystem::path& pending_catalogue, const Pack& pack);

// Makes the creations, renames and removals inside `directory` durable.
bool flush_directory(const std::filesystem::path& directory);

}
