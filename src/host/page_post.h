#pragma once

#include "host/webview_host.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace skarvel::host {

// What reaches a host's page-message handler on an engine that does not say which frame posted a
// message (WebKitGTK). The channel function the host defines in the top-level document posts one
// string: the webview's secret token (a random UUID,
// 36 characters) immediately followed by the page's message text. Anything else on that handler
// (another type, a string without the token) comes from page code calling the raw handler and is
// dropped.
inline constexpr std::size_t page_post_token_length = 36;

// The longest post, in UTF-16 code units, worth converting at all: the token and a message at its
// limit. Checked on the engine's own string before any conversion or copy.
inline constexpr std::size_t max_page_post_units = page_post_token_length + max_page_message_bytes;

// The message text inside `post` (UTF-8), or none when `post` does not start with `token`
// (compared in time independent of where the texts differ) or the message is longer than
// `max_page_message_bytes`. `token` must be
// `page_post_token_length` bytes. Pure; any thread.
std::optional<std::string_view> message_of_page_post(std::string_view post, std::string_view token);

}
