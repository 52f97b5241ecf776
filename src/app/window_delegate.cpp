#include "app/window_delegate.h"

#include "links/navigation_policy.h"

namespace skarvel::app {

WindowDelegate::WindowDelegate(Face face, host::WebviewHost& host, links::ServiceOrigin service,
    std::shared_ptr<links::ExternalOpener> opener)
    : face_(face)
    , host_(host)
    , service_(std::move(service))
    , opener_(std::move(opener))
{
}

namespace {

host::Decision carry_out(const links::NavigationDecision& decision, host::Trigger trigger, links::ExternalOpener& opener)
{
    if (decision.open_externally && trigger == host::Trigger::User)
        opener.open(*decision.open_externally);
    return decision.decision;
}

}

host::Decision WindowDelegate::decide_navigation(std::string_view url, host::Trigger trigger)
{
    auto decision = face_ == Face::Offline ? links::decide_offline_navigation(url)
                                           : links::decide_online_navigation(url, service_);
    return carry_out(decision, trigger, *opener_);
}

host::Decision WindowDelegate::decide_new_window(std::string_view url, host::Trigger trigger)
{
    return carry_out(links::decide_new_window(url), trigger, *opener_);
}

void WindowDelegate::close_requested()
{
    host_.exit(0);
}

}
