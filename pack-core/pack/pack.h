#pragma once

#include "pack/bounds.h"
#include "pack/tile_format.h"

#include <cstdint>
#include <optional>
#include <string>

namespace skarvel::pack {

// One imported chart pack, as its catalogue file stores it and the commands answer it.
struct Pack {
    // Lower-case hyphenated UUID; the stem of the pack's file names.
    std::string id;
    // 1 to 160 characters, no control characters, trimmed.
    std::string name;
    Bounds bounds;
    // 0 to 22 once validated; a catalogue file may hold up to 255 before `load_pack` checks it.
    std::uint8_t min_zoom = 0;
    std::uint8_t max_zoom = 0;
    TileFormat format = TileFormat::Png;
    // Size of the pack database.
    std::uint64_t bytes = 0;
    // Milliseconds since 1970-01-01T00:00:00Z at the end of the validation.
    std::uint64_t imported_at = 0;
    // 1 to 2,048 characters when present.
    std::optional<std::string> attribution;

    bool operator==(const Pack&) const = default;
};

}
