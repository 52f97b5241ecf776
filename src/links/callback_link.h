#pragma once

#include "core/url.h"
#include "links/service_origin.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace skarvel::links {

inline constexpr std::size_t max_callback_link_bytes = 24576;
inline constexpr std::size_t max_callback_code_bytes = 4096;
inline constexpr std::size_t max_callback_next_bytes = 2000;

// Checks a sign-in callback link handed to the program,
//
//     skarvel://auth/callback?code=C&next=N
//
// and answers the service URL to open for it: the service's "/auth/callback" page with the
// query "code=C&next=N" (form-urlencoded, in that order, `next` as received). The link must have
// exactly the keys `code` and `next`, once each; `code` is 1–4096 printable ASCII bytes; `next`
// is a path of 1–2000 bytes on the service ("/…", not "//…", no backslash, no control or white
// space) whose query holds `__skarvel_desktop=1` as the only pair of that key. The scheme's host
// is opaque, so "AUTH" is not "auth". Any failing rule refuses the link: none, and nothing else
// happens. Pure; any thread.
std::optional<Url> accept_callback_link(std::string_view text, const ServiceOrigin& service);

}
