/*
 * Table-driven tests of sniff_tile, which reads a tile's format and pixel size from its first
 * bytes. It refuses anything but a PNG or JPEG of 1 to 2048 pixels a side and at most
 * max_tile_bytes long. Each SniffCase expects either a header or an error message.
 */
#include "pack/sniff_tile.h"

#include "mbtiles_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace skarvel::pack {
namespace {

using testing::Bytes;
using testing::jpeg_tile;
using testing::png_tile;

// Compared exactly. An oversized tile gets too_big even when it is no image, as the last case
// shows.
constexpr auto not_an_image = "Kartflisen er ikke et gyldig PNG- eller JPEG-bilde.";
constexpr auto bad_size = "Kartfliser må være mellom 1 og 2048 piksler per side.";
constexpr auto too_big = "En kartflis er større enn 2 MB.";

// A case expects success exactly when `header` is set; `message` is compared only otherwise.
struct SniffCase {
    std::string label;
    Bytes tile;
    // Either the header expected or the message.
    std::optional<TileHeader> header;
    std::string message;
};

// Takes the bytes by value, so each case changes its own copy.
Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

// Cuts a PNG below its 33-byte header: the 32-byte case is refused as no image, while exactly 33
// bytes is accepted.
Bytes shortened(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Builds SOI followed by the given bytes, for malformed segment sequences that jpeg_tile cannot
// produce.
Bytes jpeg_with_segments(std::initializer_list<std::uint8_t> after_soi)
{
    Bytes bytes { 0xFF, 0xD8 };
    for (std::uint8_t byte : after_soi)
        bytes.push_back(byte);
    return bytes;
}

std::vector<SniffCase> sniff_cases()
{
    // A minimal baseline frame: length 8, precision 8, height 1, width 2 and one component, so the
    // cases using it expect 2x1.
    const Bytes sof0 { 0xFF, 0xC0, 0x00, 0x08, 8, 0x00, 0x01, 0x00, 0x02, 1 };
    auto jpeg_then = [](Bytes prefix, const Bytes& rest) {
        for (std::uint8_t byte : rest)
            prefix.push_back(byte);
        return prefix;
    };
    // A PNG is refused when the IHDR length byte is not 13. Frame markers C0, C2 and C5 are
    // accepted, while C4 is skipped as no frame.
    return {
        { "png 256x256", png_tile(256, 256), TileHeader { TileFormat::Png, 256, 256 }, "" },
        { "png 2048x2048", png_tile(2048, 2048), TileHeader { TileFormat::Png, 2048, 2048 }, "" },
        { "png 1x1 of exactly 33 bytes", png_tile(1, 1, 33), TileHeader { TileFormat::Png, 1, 1 }, "" },
        { "png of 32 bytes", shortened(png_tile(1, 1, 33), 32), std::nullopt, not_an_image },
        { "png 2049x1", png_tile(2049, 1), std::nullopt, bad_size },
        { "png 0x256", png_tile(0, 256), std::nullopt, bad_size },
        { "png with a wrong IHDR length", with_byte(png_tile(), 11, 0x0E), std::nullopt, not_an_image },
        { "png with a damaged signature", with_byte(png_tile(), 1, 'p'), std::nullopt, not_an_image },
        { "baseline jpeg", jpeg_tile(256, 128), TileHeader { TileFormat::Jpg, 256, 128 }, "" },
        { "progressive jpeg (C2)", jpeg_tile(300, 200, 0xC2), TileHeader { TileFormat::Jpg, 300, 200 }, "" },
        { "jpeg frame C5", jpeg_tile(10, 20, 0xC5), TileHeader { TileFormat::Jpg, 10, 20 }, "" },
        { "jpeg 0 wide", jpeg_tile(0, 20), std::nullopt, bad_size },
        { "jpeg 2049 high", jpeg_tile(20, 2049), std::nullopt, bad_size },
        { "jpeg whose scan starts before a frame", jpeg_with_segments({ 0xFF, 0xDA, 0x00, 0x08, 1, 2, 3, 4, 5, 6, 0, 0 }), std::nullopt, not_an_image },
        { "jpeg that ends before a frame", jpeg_with_segments({ 0xFF, 0xD9, 0, 0, 0, 0 }), std::nullopt, not_an_image },
        // C4 (Huffman table) is no frame header: the walk skips it.
        { "jpeg with C4 before the frame", jpeg_then({ 0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x04, 0, 0 }, sof0), TileHeader { TileFormat::Jpg, 2, 1 }, "" },
        { "jpeg with fill bytes and standalone markers", jpeg_then({ 0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0x01, 0xFF, 0xD3 }, sof0), TileHeader { TileFormat::Jpg, 2, 1 }, "" },
        { "jpeg with a segment running past the end", jpeg_with_segments({ 0xFF, 0xE0, 0x00, 0x40, 0, 0, 0, 0 }), std::nullopt, not_an_image },
        { "jpeg with a segment length of 1", jpeg_with_segments({ 0xFF, 0xE0, 0x00, 0x01, 0, 0, 0, 0 }), std::nullopt, not_an_image },
        { "jpeg frame shorter than 8", jpeg_with_segments({ 0xFF, 0xC0, 0x00, 0x07, 8, 0, 1, 0, 1, 0 }), std::nullopt, not_an_image },
        { "jpeg without a marker after SOI", jpeg_with_segments({ 0x00, 0xC0, 0x00, 0x08, 8, 0, 1, 0, 1 }), std::nullopt, not_an_image },
        // The walk continues only while four bytes remain after a segment.
        { "jpeg with three bytes after a segment", jpeg_with_segments({ 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xC0, 0x00 }), std::nullopt, not_an_image },
        { "jpeg of 5 bytes", Bytes { 0xFF, 0xD8, 0xFF, 0xC0, 0x00 }, std::nullopt, not_an_image },
        { "empty", Bytes {}, std::nullopt, not_an_image },
        { "gif", Bytes { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0 }, std::nullopt, not_an_image },
        { "exactly 2 MiB", png_tile(256, 256, max_tile_bytes), TileHeader { TileFormat::Png, 256, 256 }, "" },
        { "one byte over 2 MiB", png_tile(256, 256, max_tile_bytes + 1), std::nullopt, too_big },
        { "over 2 MiB and no image", Bytes(max_tile_bytes + 1, 0), std::nullopt, too_big },
    };
}

TEST(SniffTile, IdentifiesHeadersAndRefusesEverythingElse)
{
    // Format, width and height are compared one by one, so a failure names the field that differs.
    for (const auto& test : sniff_cases()) {
        SCOPED_TRACE(test.label);
        const auto result = sniff_tile(test.tile);
        if (test.header) {
            ASSERT_TRUE(result.has_value()) << result.error();
            EXPECT_EQ(result->format, test.header->format);
            EXPECT_EQ(result->width, test.header->width);
            EXPECT_EQ(result->height, test.header->height);
        } else {
            // On refusal only the message matters; no partial header is checked.
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), test.message);
        }
    }
}

}
}
