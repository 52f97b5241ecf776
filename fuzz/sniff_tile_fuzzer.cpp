// Feeds arbitrary bytes to the tile header check and holds it to what it promises.
#include "pack/sniff_tile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

// The header is returned only for input sniff_tile accepts, so each check below holds it to what
// it claims.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> tile(data, size);
    const auto header = skarvel::pack::sniff_tile(tile);
    if (!header)
        return 0;
    // Both sides must lie in 1..2048; each format check binds only the format reported, so a Png
    // header never needs the JPEG bytes and the reverse.
    const bool side_ok = header->width >= 1 && header->width <= 2048 && header->height >= 1 && header->height <= 2048;
    const bool png_ok = header->format != skarvel::pack::TileFormat::Png || (size >= 33 && data[0] == 0x89);
    const bool jpeg_ok = header->format != skarvel::pack::TileFormat::Jpg || (size >= 6 && data[0] == 0xFF && data[1] == 0xD8);
    // Accepting input over max_tile_bytes also breaks the promise, and abort makes libFuzzer
    // record it as a crash.
    if (!side_ok || !png_ok || !jpeg_ok || size > skarvel::pack::max_tile_bytes)
        std::abort();
    return 0;
}
