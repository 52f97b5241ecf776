#pragma once

#include "core/result.h"
#include "position/gpsd_source.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel::position {

// Where the boat's gpsd runs, as the user sets it in the boat panel and the program keeps it.

// `host` trimmed must be a host name (letters, digits and hyphens in dot-separated labels of at
// most 63 characters, 253 in all) or an IPv4 or IPv6 address, and `port` a whole number from 1 to
// 65535; else the Norwegian message saying which is wrong. Host names are kept in lower case.
Result<GpsdAddress> check_gpsd_address(std::string_view host, std::int64_t port);

// {"host":…,"port":N}
std::string gpsd_address_json(const GpsdAddress& address);

// The address kept in `file`, or none when there is no such file or it does not hold a valid
// address (then the build's default applies). Blocking.
std::optional<GpsdAddress> read_gpsd_address(const std::filesystem::path& file);

// Keeps `address` in `file`, replacing it whole or not at all. Blocking.
Result<void> save_gpsd_address(const std::filesystem::path& file, const GpsdAddress& address);

}
