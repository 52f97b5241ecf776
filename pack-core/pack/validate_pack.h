#pragma once

#include "core/result.h"
#include "pack/pack.h"
#include "pack/pack_db.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skarvel::pack {

// Most tiles a pack may hold.
inline constexpr std::uint64_t max_pack_tiles = 1'000'000;

// The checks of a validation, in the order they run.
enum class ValidationCheck { Open, TableKinds, Metadata, Format, RowOrder, CoordinateIndex, Tiles, Bounds };

// A value as the file stores it: its SQLite type, the number when it is an integer, and a short
// printable form (text is cut after 64 bytes) for people reading a report.
struct StoredValue {
    int type = 0;
    std::optional<std::int64_t> integer;
    std::string shown;
};

// The tile row a scan stopped at.
struct RefusedTile {
    StoredValue zoom;
    StoredValue column;
    StoredValue row;
    // SQLite type and size of `tile_data`, and its first bytes (at most 16).
    int data_type = 0;
    std::uint64_t data_bytes = 0;
    std::vector<std::uint8_t> first_bytes;
    // Rows that passed before this one.
    std::uint64_t rows_before = 0;
};

// Why and where a validation failed. `message` is exactly what `validate_pack` answers;
// `subject` names what the failing check looked at: the table ("metadata", "tiles"), the
// metadata name (or, for "format", "scheme" and "bounds", the stored value), the index, or
// SQLite's own words when a statement failed. Empty when there is nothing to name.
struct ValidationFault {
    std::string message;
    ValidationCheck check = ValidationCheck::Open;
    std::string subject;
    std::optional<RefusedTile> tile;
};

struct InspectedPack {
    Pack pack;
    std::uint64_t tiles = 0;
};

// Decides whether `file` is an acceptable raster MBTiles pack and derives its record in the same
// pass: table kinds, metadata (at most 64 text pairs), format, TMS row order, a unique index on
// the three tile coordinates, then one unordered scan of every tile (address, PNG/JPEG header,
// one format throughout, at most a million), bounds, name and attribution. `id` and `bytes` go
// into the record unchanged; "importedAt" is the system clock at the end. Reads through a
// guarded connection with a 120-second budget and never writes. Runs on a blocking worker; the
// first failed check answers its Norwegian message.
Result<Pack> validate_pack(const std::filesystem::path& file, std::string id, std::uint64_t bytes);

// How `inspect_pack` goes through the tiles.
enum class TileScan {
    // One scan on one connection.
    Whole,
    // The two halves of the table by rowid at once, the second on a second connection (opened
    // the same way) and thread, for a file nobody writes meanwhile; when either half finds a
    // fault, the whole scan runs to report it, so the answer is the same as `Whole`'s.
    InHalves,
};

// The same checks in the same order, answering besides the record the tile count, and on a
// failure where it happened. `access` chooses how the file is opened (the import validates its
// own copy read-only; support tools leave the user's file untouched) and `vfs` through which SQLite
// VFS (null: the default one).
std::expected<InspectedPack, ValidationFault> inspect_pack(const std::filesystem::path& file, std::string id,
    std::uint64_t bytes, PackFileAccess access, const char* vfs = nullptr, TileScan scan = TileScan::Whole);

}
