/*
 * Validates a zoom, column and row, then mirrors the row. The zoom is checked first so the shift
 * stays in range. At zoom 2, row 0 gives row 3.
 */
#include "pack/tile_address.h"

namespace skarvel::pack {

Result<std::uint32_t> check_tile_address(std::uint32_t zoom, std::uint32_t column, std::uint32_t row)
{
    if (zoom > max_tile_zoom)
        return failure("Ugyldig zoomnivå.");
    const std::uint32_t tiles_per_side = std::uint32_t { 1 } << zoom;
    if (column >= tiles_per_side || row >= tiles_per_side)
        return failure("Ugyldig kartkoordinat.");
    return tiles_per_side - 1 - row;
}

}
