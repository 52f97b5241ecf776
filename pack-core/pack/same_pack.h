#pragma once

#include "pack/library_state.h"
#include "pack/pack.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace skarvel::pack {

// The listed pack whose file holds exactly the bytes of `candidate` (of `size` bytes), if any.
// Only packs of that size are read, in chunks; a pack that cannot be read counts as different.
// Runs on a blocking worker.
std::optional<Pack> find_same_pack(const LibraryState& library, const std::vector<Pack>& listed,
    const std::filesystem::path& candidate, std::uint64_t size);

}
