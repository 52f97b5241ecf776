#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skarvel {

// Code points of UTF-8 text; none when the text is not well-formed UTF-8 (overlong forms,
// surrogates, values above U+10FFFF and truncated sequences included).
std::optional<std::u32string> decode_utf8_strict(std::string_view text);

// Code points of UTF-8 bytes with every ill-formed sequence replaced by U+FFFD, the way text
// decoders of the web treat bytes that came out of percent-decoding.
std::u32string decode_utf8_lossy(std::string_view bytes);

void append_utf8(std::string& out, char32_t code_point);
std::string encode_utf8(std::u32string_view code_points);

}
