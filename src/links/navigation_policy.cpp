/*
 * Turns a webview's navigation or new-window target into allow or deny. Each decision parses the
 * target once. Allowed targets go through `allow`, and every other target goes through `deny`,
 * which offers the parsed URL's href for external opening only when that URL is eligible.
 */
#include "links/navigation_policy.h"

#include "links/external_open.h"
#include "links/local_url.h"

namespace skarvel::links {

namespace {

NavigationDecision allow()
{
    return { host::Decision::Allow, std::nullopt };
}

NavigationDecision deny(const std::expected<Url, UrlParseError>& target)
{
    if (target && is_eligible_for_external_open(*target))
        return { host::Decision::Deny, target->href() };
    return { host::Decision::Deny, std::nullopt };
}

}

NavigationDecision decide_offline_navigation(std::string_view target)
{
    std::expected<Url, UrlParseError> url = Url::parse(target);
    if (url && is_local_url(*url))
        return allow();
    return deny(url);
}

NavigationDecision decide_online_navigation(std::string_view target, const ServiceOrigin& service)
{
    // Compared as raw text before any parse, so only the exact string passes. Forms such as
    // "about:blank#x" fall through to the service check and are denied there.
    if (target == "about:blank")
        return allow();
    std::expected<Url, UrlParseError> url = Url::parse(target);
    if (url && is_service_url(*url, service))
        return allow();
    return deny(url);
}

NavigationDecision decide_new_window(std::string_view target)
{
    return deny(Url::parse(target));
}

}
