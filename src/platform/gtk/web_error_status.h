#pragma once

#include <glib.h>

#include <cstdint>

namespace skarvel::gtk {

// WebView2's web error status numbers, which the launcher speaks.
namespace web_error_status {
inline constexpr std::int32_t unknown = 0;
inline constexpr std::int32_t certificate_is_invalid = 5;
inline constexpr std::int32_t server_unreachable = 6;
inline constexpr std::int32_t timeout = 7;
inline constexpr std::int32_t connection_aborted = 9;
inline constexpr std::int32_t cannot_connect = 12;
inline constexpr std::int32_t host_name_not_resolved = 13;
inline constexpr std::int32_t operation_canceled = 14;
inline constexpr std::int32_t unexpected_error = 16;
}

// Maps a WebKit load error onto the nearest WebView2 status.
std::int32_t web_error_status_for(const GError* error);

}
