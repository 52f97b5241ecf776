#pragma once

#include <string_view>

namespace skarvel::pack {

// The two raster encodings a chart pack may hold.
enum class TileFormat { Png, Jpg };

// "png" or "jpg", as stored in the pack record.
std::string_view tile_format_name(TileFormat format);

// "image/png" or "image/jpeg".
std::string_view tile_media_type(TileFormat format);

}
