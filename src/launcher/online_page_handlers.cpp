/*
 * One handlers object serves one online window attempt and stamps every request with that
 * attempt's generation. The host's callbacks only become launcher requests here; the decisions
 * happen in the request handlers. A shared atomic keeps the highest started navigation id and
 * travels with every NavigationFinished, so the handler can see whether a newer navigation began
 * after this one finished. Dispatch failures are ignored here since the handle already records
 * them.
 */
#include "launcher/online_page_handlers.h"

#include "launcher/window_settings.h"
#include "page_bridge/page_message.h"

namespace skarvel::launcher {

OnlinePageHandlers::OnlinePageHandlers(
    LauncherHandle launcher, host::WebviewHost& host, links::ServiceOrigin service, std::uint64_t generation)
    : launcher_(std::move(launcher))
    , host_(host)
    , service_(std::move(service))
    , generation_(generation)
    , newest_started_(std::make_shared<std::atomic<std::uint64_t>>(0))
{
}

void OnlinePageHandlers::navigation_starting(std::uint64_t navigation_id)
{
    auto newest = newest_started_->load();
    // The loop only ever raises the value: from 5, id 7 stores 7, while id 3 leaves 5. A failed
    // exchange reloads `newest`, and the loop stops once it is at least `navigation_id`.
    while (newest < navigation_id && !newest_started_->compare_exchange_weak(newest, navigation_id)) {
    }
    (void)launcher_.dispatch(NavigationStarted{generation_});
}

void OnlinePageHandlers::navigation_completed(std::uint64_t navigation_id, bool success, std::int32_t web_error_status)
{
    // The URL is read when the navigation completes; no current URL counts as off the service
    // origin.
    auto url = host_.current_url(online_window_label);
    bool on_service_origin = url && links::is_service_url(*url, service_);
    (void)launcher_.dispatch(NavigationFinished{
        .generation = generation_,
        .navigation_id = navigation_id,
        .newest_started = newest_started_,
        .web_error_status = web_error_status,
        .is_success = success,
        .on_service_origin = on_service_origin,
        .cancelled = web_error_status == web_error_operation_cancelled,
    });
}

void OnlinePageHandlers::page_message(std::string_view source_url, std::optional<std::string_view> body)
{
    // Messages that `accept_page_message` rejects produce no request.
    if (auto envelope = page_bridge::accept_page_message(source_url, body, service_))
        (void)launcher_.dispatch(PageReport{std::move(*envelope), generation_});
}

}
