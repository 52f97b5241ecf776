/*
 * Checks a parsed URL's scheme, host, credentials and serialised length before passing its
 * serialised form, not the input text, to the opener.
 */
#include "links/external_open.h"

namespace skarvel::links {

bool is_eligible_for_external_open(const Url& url)
{
    return (url.scheme() == "http" || url.scheme() == "https") && url.host() && url.username().empty()
        && url.password().empty() && url.href().size() <= max_external_url_bytes;
}

void open_externally(std::string_view url_text, host::ExternalOpener& opener)
{
    std::expected<Url, UrlParseError> url = Url::parse(url_text);
    if (url && is_eligible_for_external_open(*url))
        opener.open(url->href());
}

}
