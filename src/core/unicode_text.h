#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace skarvel {

// UTF-8 helpers for text from outside: MBTiles and catalogue files, page messages, links, GPX.
// Valid means the strict form: shortest encodings only, no surrogates, nothing above U+10FFFF.

bool is_valid_utf8(std::string_view text);

// Decodes the scalar value starting at `position` and moves `position` past it. Answers nothing
// (and leaves `position` alone) when the bytes there are not valid UTF-8 or the text has ended.
std::optional<char32_t> next_scalar_value(std::string_view text, std::size_t& position);

// The White_Space property of the Unicode character database.
bool is_unicode_white_space(char32_t character);

// `text` without Unicode white space at either end. Requires valid UTF-8.
std::string_view trim_unicode_white_space(std::string_view text);

// Number of scalar values (characters) in `text`. Requires valid UTF-8.
std::size_t count_scalar_values(std::string_view text);

}
