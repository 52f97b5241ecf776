/*
 * Answers one tile request from the map: read_tile_image finds the pack's .mbtiles file in the
 * library directory, looks the tile up by its stored row and checks its bytes; tile_result_json
 * turns the result into the command's JSON; read_tile_json chains the two and passes errors on
 * unchanged.
 */
#include "pack/tile_read.h"

#include "core/base64.h"
#include "pack/load_pack.h"
#include "pack/pack_db.h"
#include "pack/sniff_tile.h"
#include "pack/sql_statement.h"
#include "pack/tile_address.h"

namespace skarvel::pack {

Result<std::optional<TileImage>> read_tile_image(const LibraryState& library, const TileAddress& address)
{
    const auto stored_row = TRY(check_tile_address(address.z, address.x, address.y));
    const auto pack = TRY(load_pack(library, address.pack_id));
    if (address.z < pack.min_zoom || address.z > pack.max_zoom)
        return std::nullopt;

    const auto db = TRY(open_pack_db(library.directory() / (pack.id + ".mbtiles"), tile_read_budget));
    static constexpr auto unreadable = "Kartflisen kunne ikke leses.";
    auto query = SqlStatement::prepare(db.handle(),
        "SELECT tile_data FROM tiles WHERE zoom_level=?1 AND tile_column=?2 AND tile_row=?3 LIMIT 1");
    if (!query || !query->bind_int64(1, address.z) || !query->bind_int64(2, address.x)
        || !query->bind_int64(3, stored_row))
        return failure(unreadable);
    const int status = query->step();
    // No matching row means the tile is absent, which is answered as null rather than as an error.
    if (status == SQLITE_DONE)
        return std::nullopt;
    // A row whose tile_data is not a blob counts as unreadable, not as missing.
    if (status != SQLITE_ROW || query->column_type(0) != SQLITE_BLOB)
        return failure(unreadable);
    const auto bytes = query->column_blob(0);
    if (!bytes)
        return failure(unreadable);

    const auto header = TRY(sniff_tile(*bytes));
    if (header.format != pack.format)
        return failure("Kartflisens format stemmer ikke med kartpakken.");
    // The bytes are copied because the blob view belongs to query, which ends on return.
    return TileImage { std::vector<std::uint8_t>(bytes->begin(), bytes->end()), header.format };
}

std::string tile_result_json(const std::optional<TileImage>& tile)
{
    if (!tile)
        return "null";
    // Base64 output contains no quote or backslash, so it goes into the JSON without escaping.
    std::string json = "{\"base64\":\"";
    json += base64_encode(tile->bytes);
    json += "\",\"mime\":\"";
    json += tile_media_type(tile->format);
    json += "\"}";
    return json;
}

Result<std::string> read_tile_json(const LibraryState& library, const TileAddress& address)
{
    return tile_result_json(TRY(read_tile_image(library, address)));
}

}
