#pragma once

#include "core/result.h"
#include "mbtiles/pack.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace skarvel::pack {

// Most tiles a pack may hold.
inline constexpr std::uint64_t max_pack_tiles = 1'000'000;

// Decides whether `file` is an acceptable raster MBTiles pack and derives its record in the same
// pass: table kinds, metadata (at most 64 text pairs), format, TMS row order, a unique index on
// the three tile coordinates, then one unordered scan of every tile (address, PNG/JPEG header,
// one format throughout, at most a million), bounds, name and attribution. `id` and `bytes` go
// into the record unchanged; "importedAt" is the system clock at the end. Reads through a
// guarded connection with a 120-second budget and never writes. Runs on a blocking worker; the
// first failed check answers its Norwegian message.
Result<Pack> validate_pack(const std::filesystem::path& file, std::string id, std::uint64_t bytes);

}
