#pragma once

#include "core/result.h"

#include <cstdint>

namespace skarvel::pack {

// Highest zoom level a pack may hold.
inline constexpr std::uint32_t max_tile_zoom = 22;

// Checks a tile address (zoom ≤ 22, column and row below 2^zoom) and answers the row mirrored
// top to bottom, 2^zoom − 1 − row. The mirroring is its own inverse: a TMS row (counted from the
// south) gives the row counted from the north, and the other way round.
// Errors: "Ugyldig zoomnivå.", "Ugyldig kartkoordinat.".
Result<std::uint32_t> check_tile_address(std::uint32_t zoom, std::uint32_t column, std::uint32_t row);

}
