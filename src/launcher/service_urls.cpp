/*
 * Parses text with `Url::parse` and checks it against the service origin; text that fails to parse
 * is never a service URL.
 */
#include "launcher/service_urls.h"

#include "core/url.h"

namespace skarvel::launcher {

bool is_service_url_text(std::string_view text, const links::ServiceOrigin& service)
{
    auto url = Url::parse(text);
    return url && links::is_service_url(*url, service);
}

bool is_service_root_text(std::string_view text, const links::ServiceOrigin& service)
{
    auto url = Url::parse(text);
    // Only the path is compared, so a root URL with a query still counts.
    return url && links::is_service_url(*url, service) && url->path() == "/";
}

std::optional<std::string> service_root_text(const links::ServiceOrigin& service)
{
    auto root = links::service_root(service);
    if (!root)
        return std::nullopt;
    return root->href();
}

}
