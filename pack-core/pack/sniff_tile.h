#pragma once

#include "core/result.h"
#include "pack/tile_format.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace skarvel::pack {

// Largest tile a pack may hold: 2 MiB.
inline constexpr std::size_t max_tile_bytes = 2'097'152;

struct TileHeader {
    TileFormat format;
    std::uint32_t width;
    std::uint32_t height;
};

// Identifies a tile by its header bytes alone (the PNG IHDR chunk or the first JPEG frame
// header); no image is decoded and nothing past the header is read. Pure; any thread.
// Errors: "En kartflis er større enn 2 MB.", "Kartflisen er ikke et gyldig PNG- eller
// JPEG-bilde.", "Kartfliser må være mellom 1 og 2048 piksler per side.".
Result<TileHeader> sniff_tile(std::span<const std::uint8_t> tile);

}
