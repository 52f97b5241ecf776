#pragma once

#include "links/service_origin.h"

#include <optional>
#include <string>
#include <string_view>

namespace skarvel::launcher {

// `text` parses as a URL on the service origin.
bool is_service_url_text(std::string_view text, const links::ServiceOrigin& service);

// `text` parses as a URL on the service origin whose path is exactly "/".
bool is_service_root_text(std::string_view text, const links::ServiceOrigin& service);

// The serialised root URL of the service; none when the configured origin makes no valid URL.
std::optional<std::string> service_root_text(const links::ServiceOrigin& service);

}
