#pragma once

#include "core/result.h"
#include "pack/library_state.h"
#include "pack/tile_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skarvel::pack {

// A tile as the map asks for it: rows counted from the north (XYZ).
struct TileAddress {
    std::string pack_id;
    std::uint8_t z = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

struct TileImage {
    std::vector<std::uint8_t> bytes;
    TileFormat format;
};

// Reads one tile: checks the address (before anything else, so a bad address is reported even
// for a pack that does not exist), loads the pack's catalogue, answers nothing for a zoom
// outside the pack's range without opening the database, else reads the row of the mirrored
// (TMS) address through a guarded connection with a 3-second budget and checks its header and
// format. A missing tile answers nothing. Runs on a blocking worker; keeps nothing between calls.
// Errors: those of `check_tile_address`, `load_pack`, `open_pack_db` and `sniff_tile`,
// "Kartflisen kunne ikke leses.", "Kartflisens format stemmer ikke med kartpakken.".
Result<std::optional<TileImage>> read_tile_image(const LibraryState& library, const TileAddress& address);

// The command's answer for a tile: null, or {"base64":…,"mime":…}.
std::string tile_result_json(const std::optional<TileImage>& tile);

// `read_tile_image` answered as `tile_result_json`.
Result<std::string> read_tile_json(const LibraryState& library, const TileAddress& address);

}
