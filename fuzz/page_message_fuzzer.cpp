// Feeds arbitrary posts to the online page's message channel: the outer wrapper (token and
// message) and the runtime envelope behind it. The input's first byte picks whether it is read
// as the whole post or as a message behind the right token. Whatever is accepted must come from
// the service origin, keep its bounds, and have a snapshot the offline workspace can read back
// as the same values.
#include "host/page_post.h"
#include "page_bridge/offline_snapshot_json.h"
#include "page_bridge/page_message.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::string token = "5d0c3f1a-8e2b-4c7d-9a6f-1b2c3d4e5f60";
const skarvel::links::ServiceOrigin service { "kart.skarvel.test", 443 };

void check(const skarvel::page_bridge::Envelope& envelope)
{
    using namespace skarvel::page_bridge;
    if (envelope.type != runtime_envelope_type)
        std::abort();
    if (!envelope.snapshot)
        return;
    const auto& viewport = envelope.snapshot->viewport;
    if (!(std::fabs(viewport.lat) <= 85 && std::fabs(viewport.lng) <= 180 && viewport.zoom >= 3 && viewport.zoom <= 19))
        std::abort();
    if (envelope.snapshot->route) {
        auto points = envelope.snapshot->route->points.size();
        if (points < min_route_points || points > max_route_points)
            std::abort();
    }
    // What get_offline_snapshot answers must be JSON whose viewport reads back unchanged.
    auto answer = nlohmann::json::parse(offline_snapshot_json(envelope.snapshot), nullptr, false);
    if (answer.is_discarded() || answer["viewport"]["zoom"].get<double>() != viewport.zoom)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace skarvel::page_bridge;
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string post = data[0] % 2 == 0 ? std::string(rest) : token + std::string(rest);

    auto message = skarvel::host::message_of_page_post(post, token);
    if (!message)
        return 0;
    if (message->size() > max_message_bytes)
        std::abort();
    if (auto envelope = accept_page_message("https://kart.skarvel.test/kart", *message, service))
        check(*envelope);
    if (accept_page_message("https://kart.skarvel.test.evil.example/", *message, service))
        std::abort();
    return 0;
}
