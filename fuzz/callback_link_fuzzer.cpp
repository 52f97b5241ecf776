// Feeds arbitrary text to the URL parser and the sign-in callback-link check, as a link handed to
// the program on its command line or by a second start. Whatever link is accepted must lead to
// the service's own callback page, and every parsed URL must serialise to text that parses.
#include "core/url.h"
#include "links/callback_link.h"
#include "links/service_origin.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace skarvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto url = Url::parse(text)) {
        if (!Url::parse(url->href()))
            std::abort();
    }

    static const links::ServiceOrigin service { "kart.skarvel.test", 443 };
    if (auto callback = links::accept_callback_link(text, service)) {
        if (text.size() > links::max_callback_link_bytes || !links::is_service_url(*callback, service)
            || callback->path() != "/auth/callback")
            std::abort();
    }
    return 0;
}
