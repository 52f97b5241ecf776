#pragma once

#include "host/webview_host.h"
#include "launcher/launcher_handle.h"
#include "links/service_origin.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace skarvel::launcher {

// The online webview's page events for one generation, turned into launcher requests. Runs on the
// main thread and does nothing beyond reading event data and dispatching; dispatch failures are
// left to the event log.
class OnlinePageHandlers final : public host::PageEventHandler {
public:
    OnlinePageHandlers(LauncherHandle launcher, host::WebviewHost& host, links::ServiceOrigin service,
        std::uint64_t generation);

    void navigation_starting(std::uint64_t navigation_id) override;
    void navigation_completed(std::uint64_t navigation_id, bool success, std::int32_t web_error_status) override;
    void page_message(std::string_view source_url, std::optional<std::string_view> body) override;

private:
    LauncherHandle launcher_;
    host::WebviewHost& host_;
    links::ServiceOrigin service_;
    std::uint64_t generation_;
    // Shared by the two navigation handlers; read when `NavigationFinished` is handled.
    std::shared_ptr<std::atomic<std::uint64_t>> newest_started_;
};

// The web error status of a cancelled navigation.
inline constexpr std::int32_t web_error_operation_cancelled = 14;

}
