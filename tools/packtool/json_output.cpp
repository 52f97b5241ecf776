/*
 * Builds the JSON summary of an inspected pack and writes JSON documents to standard output, one
 * compact document per line.
 */
#include "json_output.h"

#include "pack/tile_format.h"

#include <iostream>

namespace skarvel::packtool {

nlohmann::ordered_json pack_summary_json(const pack::InspectedPack& inspected)
{
    const auto& pack = inspected.pack;
    nlohmann::ordered_json summary;
    summary["name"] = pack.name;
    // Bounds go out as an array ordered west, south, east, north.
    summary["bounds"] = { pack.bounds.west, pack.bounds.south, pack.bounds.east, pack.bounds.north };
    summary["minZoom"] = pack.min_zoom;
    summary["maxZoom"] = pack.max_zoom;
    summary["format"] = std::string(pack::tile_format_name(pack.format));
    summary["bytes"] = pack.bytes;
    // A missing attribution is written as null, not left out, so the key is always present.
    summary["attribution"] = pack.attribution ? nlohmann::ordered_json(*pack.attribution) : nlohmann::ordered_json(nullptr);
    summary["tiles"] = inspected.tiles;
    return summary;
}

void print_json(const nlohmann::ordered_json& document)
{
    // Indent -1 gives a single line with no line breaks.
    std::cout << document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}
