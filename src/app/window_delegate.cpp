#include "app/window_delegate.h"

namespace skarvel::app {

WindowDelegate::WindowDelegate(Face face, host::WebviewHost& host, links::ServiceOrigin service,
    std::shared_ptr<links::ExternalOpener> opener, std::shared_ptr<links::ExternalOpenLimit> limit)
    : face_(face)
    , host_(host)
    , service_(std::move(service))
    , opener_(std::move(opener))
    , limit_(std::move(limit))
{
}

host::Decision WindowDelegate::carry_out(const links::NavigationDecision& decision, host::Trigger trigger)
{
    if (decision.open_externally && trigger == host::Trigger::User && limit_->take())
        opener_->open(*decision.open_externally);
    return decision.decision;
}

host::Decision WindowDelegate::decide_navigation(std::string_view url, host::Trigger trigger)
{
    auto decision = face_ == Face::Offline ? links::decide_offline_navigation(url)
                                           : links::decide_online_navigation(url, service_);
    return carry_out(decision, trigger);
}

host::Decision WindowDelegate::decide_new_window(std::string_view url, host::Trigger trigger)
{
    return carry_out(links::decide_new_window(url), trigger);
}

void WindowDelegate::close_requested()
{
    host_.exit(0);
}

void WindowDelegate::user_acted()
{
    limit_->user_acted();
}

}
