/*
 * Runs the tile read through the lanes on behalf of the `read_tile` command.
 */
#include "bridge/blocking_work.h"

namespace skarvel::bridge {

void read_tile_on_lane(AsyncRuntime& runtime, std::shared_ptr<const pack::LibraryState> library,
    pack::TileLanes& lanes, pack::TileAddress address, pack::TileLanes::Reply reply)
{
    // The library pointer and address are moved into the work so they outlive this call.
    lanes.run(
        runtime,
        [library = std::move(library), address = std::move(address)] { return pack::read_tile_json(*library, address); },
        std::move(reply), std::string(tile_read_interrupted));
}

}
