/*
 * Implements one window's answers to the host: navigation and new-window requests go through the
 * links policies, downloads and external opens draw on limits shared by both windows, geolocation
 * depends on the page's origin, and a close request exits the process.
 */
#include "app/window_delegate.h"

namespace skarvel::app {

WindowDelegate::WindowDelegate(Face face, host::WebviewHost& host, links::ServiceOrigin service,
    std::shared_ptr<host::ExternalOpener> opener, std::shared_ptr<links::ExternalOpenLimit> limit,
    std::shared_ptr<links::DownloadLimit> downloads)
    : face_(face)
    , host_(host)
    , service_(std::move(service))
    , opener_(std::move(opener))
    , limit_(std::move(limit))
    , downloads_(std::move(downloads))
{
}

host::Decision WindowDelegate::carry_out(const links::NavigationDecision& decision, host::Trigger trigger)
{
    // The policy's decision is returned whether or not anything opens; because `take()` is tested
    // last, a token is spent only for a user-triggered decision that names an external target.
    if (decision.open_externally && trigger == host::Trigger::User && limit_->take())
        opener_->open(*decision.open_externally);
    return decision.decision;
}

host::Decision WindowDelegate::decide_navigation(std::string_view url, host::Trigger trigger)
{
    // The offline face uses the offline policy, which takes no service origin; only the online
    // face is checked against `service_`.
    auto decision = face_ == Face::Offline ? links::decide_offline_navigation(url)
                                           : links::decide_online_navigation(url, service_);
    return carry_out(decision, trigger);
}

host::Decision WindowDelegate::decide_new_window(std::string_view url, host::Trigger trigger)
{
    return carry_out(links::decide_new_window(url), trigger);
}

host::Decision WindowDelegate::decide_download(bool in_front)
{
    auto window = in_front ? links::DownloadLimit::Window::InFront : links::DownloadLimit::Window::Behind;
    return downloads_->take(window) ? host::Decision::Allow : host::Decision::Deny;
}

void WindowDelegate::download_dialog_closed()
{
    downloads_->dialog_closed();
}

host::Decision WindowDelegate::decide_geolocation(std::string_view page_url)
{
    return links::is_local_url(page_url) ? host::Decision::Allow : host::Decision::Deny;
}

void WindowDelegate::close_requested()
{
    host_.exit(0);
}

void WindowDelegate::user_acted()
{
    limit_->user_acted();
    downloads_->user_acted();
}

}
