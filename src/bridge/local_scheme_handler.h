#pragma once

#include "core/async_runtime.h"
#include "host/webview_host.h"

#include <memory>

namespace skarvel::pack {
class LibraryState;
class TileLanes;
}

namespace skarvel::bridge {

// Answers the local scheme: the embedded workspace page for any window (`serve_local_request`),
// and chart-pack tiles (bridge/tile_route.h) for the offline window's page of the local origin
// alone. A tile is read as `read_tile` reads it: through the six tile lanes on a blocking worker,
// the guarded read-only open with its budget, the header check. It answers the image with its
// media type, or 404 alike for a tile the pack does not hold, a failed read, a bad address and a
// caller that may not read tiles, so that a page learns nothing from the difference; the
// workspace asks `read_tile` when it needs to know which.
class LocalSchemeHandler final : public host::SchemeHandler {
public:
    LocalSchemeHandler(AsyncRuntime& runtime, std::shared_ptr<const pack::LibraryState> library,
        std::shared_ptr<pack::TileLanes> lanes);

    void handle(host::SchemeRequest request, std::shared_ptr<host::SchemeReply> reply) override;

private:
    AsyncRuntime& runtime_;
    std::shared_ptr<const pack::LibraryState> library_;
    std::shared_ptr<pack::TileLanes> lanes_;
};

}
