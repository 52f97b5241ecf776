#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace skarvel {

// Standard Base64 (A–Z, a–z, 0–9, "+", "/") with "=" padding and no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

}
