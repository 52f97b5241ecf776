/*
 * Any value other than Png gets the JPEG names, "jpg" and "image/jpeg".
 */
#include "pack/tile_format.h"

namespace skarvel::pack {

std::string_view tile_format_name(TileFormat format)
{
    return format == TileFormat::Png ? "png" : "jpg";
}

std::string_view tile_media_type(TileFormat format)
{
    return format == TileFormat::Png ? "image/png" : "image/jpeg";
}

}
