#pragma once

#include "core/url.h"
#include "host/external_opener.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace skarvel::links {

inline constexpr std::size_t max_external_url_bytes = 8192;

// Whether `url` may be handed to the system's browser: scheme "http" or "https", a host, no
// user name, no password, and a serialisation of at most 8192 bytes. Mail, file and script
// links and URLs carrying credentials are not.
bool is_eligible_for_external_open(const Url& url);

// Parses `url_text` and hands it to `opener` if it is eligible; does nothing otherwise. Never
// fails visibly.
void open_externally(std::string_view url_text, host::ExternalOpener& opener);

}
