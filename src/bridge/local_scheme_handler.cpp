#include "bridge/local_scheme_handler.h"

#include "bridge/command_bridge.h"
#include "bridge/local_origin.h"
#include "bridge/tile_route.h"
#include "core/url.h"
#include "links/local_url.h"
#include "pack/tile_format.h"
#include "pack/tile_lanes.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skarvel::bridge {

namespace {

std::vector<std::pair<std::string, std::string>> headers_of(
    const std::vector<std::pair<std::string_view, std::string_view>>& headers)
{
    return { headers.begin(), headers.end() };
}

host::SchemeResponse scheme_response(const LocalResponse& local)
{
    return host::SchemeResponse {
        .status = local.status,
        .reason = std::string(local.reason),
        .content_type = std::string(local.content_type),
        .static_body = local.body,
        .headers = headers_of(local.headers),
    };
}

// The answer for every tile that is not sent: the local origin's own "not found".
host::SchemeResponse no_tile()
{
    return scheme_response(local_not_found());
}

// A sent tile may be kept by the engine: the tiles of a pack id never change while it exists. The
// id is a new random UUID at each import, the tiles are written before the pack is listed and
// never rewritten (a rename changes only the catalogue), and the id of a removed pack is not used
// again. Only a sent tile is kept; a "not found" stays uncached, so a failed read is asked again.
constexpr std::string_view tile_cache_control = "private, max-age=31536000, immutable";

host::SchemeResponse tile_response(std::string bytes, pack::TileFormat format)
{
    return host::SchemeResponse {
        .status = 200,
        .reason = "OK",
        .content_type = std::string(pack::tile_media_type(format)),
        .body = std::move(bytes),
        .headers = headers_of(local_headers(tile_cache_control)),
    };
}

}

LocalSchemeHandler::LocalSchemeHandler(AsyncRuntime& runtime, std::shared_ptr<const pack::LibraryState> library,
    std::shared_ptr<pack::TileLanes> lanes)
    : runtime_(runtime)
    , library_(std::move(library))
    , lanes_(std::move(lanes))
{
}

void LocalSchemeHandler::handle(host::SchemeRequest request, std::shared_ptr<host::SchemeReply> reply)
{
    auto url = Url::parse(request.url);
    if (!url || !links::is_local_url(*url) || !url->path().starts_with(tile_path_prefix)) {
        reply->finish(scheme_response(serve_local_request(request.url)));
        return;
    }
    auto address = tile_address_of_path(url->path());
    if (!address || request.window_label != permitted_window_label || !links::is_local_url(request.page_url)) {
        reply->finish(no_tile());
        return;
    }
    // Set by the read before the reply runs: the lanes post the reply once the read has ended.
    auto format = std::make_shared<pack::TileFormat>();
    lanes_->run(
        runtime_,
        [library = library_, address = std::move(*address), format]() -> Result<std::string> {
            auto tile = pack::read_tile_image(*library, address);
            if (!tile || !*tile)
                return std::string();
            *format = (*tile)->format;
            return std::string(reinterpret_cast<const char*>((*tile)->bytes.data()), (*tile)->bytes.size());
        },
        [reply, format](Result<std::string> tile) {
            reply->finish(tile && !tile->empty() ? tile_response(std::move(*tile), *format) : no_tile());
        },
        "");
}

}
