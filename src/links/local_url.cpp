#include "links/local_url.h"

namespace skarvel::links {

bool is_local_url(const Url& url)
{
    if (!url.host() || !url.username().empty() || !url.password().empty())
        return false;
    const std::string& host = url.host()->serialized;
    if (url.scheme() == local_scheme)
        return host == local_host && !url.port();
    if (url.scheme() == "http")
        return host == local_http_host && url.port_or_default() == 80;
    return false;
}

bool is_local_url(std::string_view text)
{
    auto url = Url::parse(text);
    return url && is_local_url(*url);
}

}
