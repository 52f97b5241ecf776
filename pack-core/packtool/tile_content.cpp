/*
 * Tells the kind of a tile from its leading bytes, for reports about packs, and gives it a
 * Norwegian name and a hex preview. The signatures in `recognise_tile` are tried in a fixed order,
 * and the first match wins. `tile_content_name` maps each kind to its report text.
 */
#include "packtool/tile_content.h"

#include <algorithm>
#include <string_view>

namespace skarvel::packtool {

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix)
{
    // A prefix longer than the bytes never matches. The lambda compares each char as an unsigned
    // byte, so escapes above 0x7F such as "\x89" match their byte values.
    return bytes.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
            [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

}

TileContent recognise_tile(std::span<const std::uint8_t> bytes)
{
    using namespace std::string_view_literals;
    // This check comes first, so the later checks can read `bytes[0]` without a size test.
    if (bytes.empty())
        return TileContent::Empty;
    if (starts_with(bytes, "\x89PNG\r\n\x1A\n"sv))
        return TileContent::Png;
    if (starts_with(bytes, "\xFF\xD8"sv))
        return TileContent::Jpeg;
    // The size test guarantees that `subspan(8)` has the four bytes compared after it.
    if (bytes.size() >= 12 && starts_with(bytes, "RIFF"sv) && starts_with(bytes.subspan(8), "WEBP"sv))
        return TileContent::Webp;
    if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv))
        return TileContent::Gif;
    if (starts_with(bytes, "\x1F\x8B"sv))
        return TileContent::Gzip;
    // A zlib stream: deflate method, and the header's check bits make it a multiple of 31.
    if (bytes.size() >= 2 && (bytes[0] & 0x0F) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0)
        return TileContent::Zlib;
    // A vector tile is a list of layers: field 3, wire type 2 (0x1A), then a length.
    if (bytes[0] == 0x1A && bytes.size() >= 2)
        return TileContent::Vector;
    // This is reached by anything that no earlier signature matched, including single bytes such
    // as 0x1A.
    return TileContent::Unknown;
}

std::string tile_content_name(TileContent content)
{
    switch (content) {
    case TileContent::Png:
        return "PNG-bilde";
    case TileContent::Jpeg:
        return "JPEG-bilde";
    case TileContent::Webp:
        return "WebP-bilde";
    case TileContent::Gif:
        return "GIF-bilde";
    case TileContent::Gzip:
        return "gzip-komprimerte data (vektorfliser lagres ofte slik)";
    case TileContent::Zlib:
        return "zlib-komprimerte data (vektorfliser lagres ofte slik)";
    case TileContent::Vector:
        return "vektorflis (Mapbox Vector Tile)";
    case TileContent::Empty:
        return "tom";
    case TileContent::Unknown:
        break;
    }
    // `Unknown`, and any value outside the listed enumerators, gets this name.
    return "ukjent innhold";
}

std::string hex_preview(std::span<const std::uint8_t> bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    // At most the first 16 bytes are shown. Empty input gives an empty string.
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 16); ++i) {
        if (i > 0)
            shown += ' ';
        // The high nibble comes first, so 0x89 becomes "89".
        shown += hex[bytes[i] >> 4];
        shown += hex[bytes[i] & 0x0F];
    }
    return shown;
}

}
