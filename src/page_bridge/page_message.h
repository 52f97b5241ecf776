#pragma once

#include "page_bridge/runtime_envelope.h"
#include "links/service_origin.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace skarvel::page_bridge {

inline constexpr std::size_t max_source_url_bytes = 24576;

// Decides whether a message posted by the online page is accepted: the posting document's URL is
// well-formed UTF-8 of at most `max_source_url_bytes`, free of control characters and on the
// service origin; the message is a string (`body` present) of well-formed UTF-8 and at most
// `max_message_bytes`; and it parses as a runtime envelope. Sizes are checked before any parsing.
// None means the message is dropped silently. Any thread; no state.
std::optional<Envelope> accept_page_message(
    std::string_view source_url, std::optional<std::string_view> body, const links::ServiceOrigin& origin);

}
