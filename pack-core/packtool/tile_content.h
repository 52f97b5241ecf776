#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace skarvel::packtool {

// What a stored tile's bytes look like, judged by their first bytes only. The program shows PNG
// and JPEG; the other kinds are the ones met in packs it refuses.
enum class TileContent { Png, Jpeg, Webp, Gif, Gzip, Zlib, Vector, Empty, Unknown };

// `vector` is told only by a protocol-buffer start that a vector tile's first layer has
// (field 3, length-delimited), since such tiles carry no magic number.
TileContent recognise_tile(std::span<const std::uint8_t> bytes);

// A short Norwegian name for a report: "PNG-bilde", "WebP-bilde", "gzip-komprimert (vektorfliser
// er ofte lagret slik)" …
std::string tile_content_name(TileContent content);

// The first bytes (at most 16) as lower-case hexadecimal pairs separated by spaces.
std::string hex_preview(std::span<const std::uint8_t> bytes);

}
