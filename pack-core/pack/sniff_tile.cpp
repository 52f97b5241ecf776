/*
 * Reads just enough of a tile's bytes to tell PNG from JPEG and to learn its pixel size.
 * sniff_tile first refuses oversized input, then tries the PNG header, then falls back to walking
 * the JPEG marker segments. Finally it checks both sides against 1 to 2048.
 */
#include "pack/sniff_tile.h"

#include <algorithm>
#include <array>
#include <optional>

namespace skarvel::pack {

namespace {

constexpr std::uint32_t max_tile_side = 2048;

std::uint32_t big_endian_32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return (std::uint32_t { bytes[offset] } << 24) | (std::uint32_t { bytes[offset + 1] } << 16)
        | (std::uint32_t { bytes[offset + 2] } << 8) | std::uint32_t { bytes[offset + 3] };
}

std::uint32_t big_endian_16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return (std::uint32_t { bytes[offset] } << 8) | std::uint32_t { bytes[offset + 1] };
}

std::optional<TileHeader> png_header(std::span<const std::uint8_t> tile)
{
    static constexpr std::array<std::uint8_t, 16> signature_and_ihdr {
        0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R'
    };
    // 33 bytes cover the 8-byte signature, the IHDR length and type, its 13 data bytes and the
    // CRC. Width and height are the first two 32-bit big-endian data fields, at offsets 16 and 20.
    if (tile.size() < 33 || !std::equal(signature_and_ihdr.begin(), signature_and_ihdr.end(), tile.begin()))
        return std::nullopt;
    return TileHeader { TileFormat::Png, big_endian_32(tile, 16), big_endian_32(tile, 20) };
}

bool is_jpeg_frame_marker(std::uint8_t code)
{
    // Start-of-frame codes C0 to CF, except C4, C8 and CC, which the JPEG standard gives to other
    // marker kinds.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Walks the marker segments up to the first frame header. Stops with no answer at the start of
// the scan or the end of the image, since a frame header must come before either.
std::optional<TileHeader> jpeg_header(std::span<const std::uint8_t> tile)
{
    if (tile.size() < 6 || tile[0] != 0xFF || tile[1] != 0xD8)
        return std::nullopt;
    std::size_t position = 2;
    while (true) {
        if (tile[position] != 0xFF)
            return std::nullopt;
        // Runs of 0xFF fill bytes before a marker code are skipped.
        while (position < tile.size() && tile[position] == 0xFF)
            ++position;
        if (position >= tile.size())
            return std::nullopt;
        const std::uint8_t code = tile[position++];

        const bool standalone = code == 0x01 || (code >= 0xD0 && code <= 0xD8);
        if (code == 0x00 || code == 0xD9 || code == 0xDA)
            return std::nullopt;
        if (!standalone) {
            if (tile.size() - position < 2)
                return std::nullopt;
            // The length counts its own two bytes but not the marker. Below 2 is therefore
            // malformed, and the whole segment must fit in the tile.
            const std::size_t length = big_endian_16(tile, position);
            if (length < 2 || length > tile.size() - position)
                return std::nullopt;
            if (is_jpeg_frame_marker(code)) {
                if (length < 8)
                    return std::nullopt;
                // The frame header holds the length, the precision, then height and width. For
                // example, bytes 00 11 08 00 10 00 20 after C0 give height 16 and width 32. A
                // length of at least 8 keeps both values inside the segment.
                return TileHeader { TileFormat::Jpg, big_endian_16(tile, position + 5),
                    big_endian_16(tile, position + 3) };
            }
            position += length;
        }
        // At least four bytes must remain for the next marker and its length field.
        if (tile.size() - position < 4)
            return std::nullopt;
    }
}

}

Result<TileHeader> sniff_tile(std::span<const std::uint8_t> tile)
{
    if (tile.size() > max_tile_bytes)
        return failure("En kartflis er større enn 2 MB.");
    auto header = png_header(tile);
    if (!header)
        header = jpeg_header(tile);
    if (!header)
        return failure("Kartflisen er ikke et gyldig PNG- eller JPEG-bilde.");
    const auto side_ok = [](std::uint32_t side) { return side >= 1 && side <= max_tile_side; };
    if (!side_ok(header->width) || !side_ok(header->height))
        return failure("Kartfliser må være mellom 1 og 2048 piksler per side.");
    return *header;
}

}
