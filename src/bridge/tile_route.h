#pragma once

#include "pack/tile_read.h"

#include <optional>
#include <string_view>

namespace skarvel::bridge {

// Where the offline page's chart-pack layer loads its tiles from on the local origin:
// "/tiles/<pack id>/<z>/<x>/<y>", rows counted from the north as the map counts them.
inline constexpr std::string_view tile_path_prefix = "/tiles/";

// The tile a path names: a canonical pack id and three plain decimal numbers (no sign, no
// leading zero, zoom below 256, column and row below 2^32); anything else, nothing. The address
// itself (zoom range, column and row below 2^zoom) is checked by the read.
std::optional<pack::TileAddress> tile_address_of_path(std::string_view path);

}
