/*
 * Accepts "about:srcdoc" by exact match; any other target counts only if it parses as a URL with
 * an http, https, data or blob scheme.
 */
#include "host/frame_navigation.h"

#include "core/url.h"

namespace skarvel::host {

bool may_be_frame_navigation(std::string_view target)
{
    if (target == "about:srcdoc")
        return true;
    std::expected<Url, UrlParseError> url = Url::parse(target);
    if (!url)
        return false;
    std::string_view scheme = url->scheme();
    return scheme == "http" || scheme == "https" || scheme == "data" || scheme == "blob";
}

}
