// Feeds arbitrary text to the command channel's decoding, as the offline workspace's page posts
// it, and the decoded arguments to the argument rules of the commands that take arguments.
// Whatever is decoded must be re-readable JSON, and decoded arguments must have their types and
// ranges.
#include "bridge/command_arguments.h"
#include "bridge/command_message.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace skarvel::bridge;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto message = decode_command_message(text);
    if (!message)
        return 0;
    if (nlohmann::json::parse(message->arguments_json, nullptr, false).is_discarded())
        std::abort();

    static const std::vector<ArgumentRule> tile_rules {
        { "packId", ArgumentKind::String },
        { "z", ArgumentKind::Integer, 0, 255 },
        { "x", ArgumentKind::Integer, 0, 4294967295 },
        { "y", ArgumentKind::Integer, 0, 4294967295 },
    };
    static const std::vector<ArgumentRule> gpx_rules { { "name", ArgumentKind::String }, { "content", ArgumentKind::String } };
    if (auto tile = decode_arguments(tile_rules, message->arguments_json)) {
        auto z = (*tile)["z"].get<std::int64_t>();
        auto x = (*tile)["x"].get<std::int64_t>();
        if (!(*tile)["packId"].is_string() || z < 0 || z > 255 || x < 0 || x > 4294967295)
            std::abort();
    }
    if (auto gpx = decode_arguments(gpx_rules, message->arguments_json)) {
        if (!(*gpx)["name"].is_string() || !(*gpx)["content"].is_string())
            std::abort();
    }
    return 0;
}
