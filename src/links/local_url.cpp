/*
 * Tests URLs against the local origin; the text overload parses first and treats text that does
 * not parse as off the origin.
 */
#include "links/local_url.h"

namespace skarvel::links {

bool is_local_url(const Url& url)
{
    if (!url.host() || !url.username().empty() || !url.password().empty())
        return false;
    return url.scheme() == local_scheme && url.host()->serialized == local_host && !url.port();
}

bool is_local_url(std::string_view text)
{
    auto url = Url::parse(text);
    return url && is_local_url(*url);
}

}
