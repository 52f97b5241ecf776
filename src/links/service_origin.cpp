#include "links/service_origin.h"

#include "core/build_config.h"

namespace skarvel::links {

ServiceOrigin configured_service_origin()
{
    return ServiceOrigin { std::string(build_config::service_host), build_config::service_port };
}

std::optional<Url> service_root(const ServiceOrigin& origin)
{
    // Appended piece by piece: g++ 12 reports a false -Wrestrict overlap for `":" + std::string`
    // at -O2 and above.
    std::string text = "https://";
    text += origin.host;
    if (origin.port != 443) {
        text += ':';
        text += std::to_string(origin.port);
    }
    text += '/';
    std::expected<Url, UrlParseError> root = Url::parse(text);
    if (!root || !is_service_url(*root, origin))
        return std::nullopt;
    return *root;
}

bool is_service_url(const Url& url, const ServiceOrigin& origin)
{
    // Port 443 is https's default, so the parser has already turned a written ":443" into no
    // port; `port_or_default` treats both alike.
    return url.scheme() == "https" && url.host() && url.host()->serialized == origin.host
        && url.port_or_default() == origin.port && url.username().empty() && url.password().empty();
}

bool is_service_url(std::string_view text, const ServiceOrigin& origin)
{
    auto url = Url::parse(text);
    return url && is_service_url(*url, origin);
}

bool is_service_root(std::string_view text, const ServiceOrigin& origin)
{
    auto url = Url::parse(text);
    return url && is_service_url(*url, origin) && url->path() == "/";
}

}
