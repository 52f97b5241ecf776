#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel {

// UTF-8 for text from outside: URLs, MBTiles and catalogue files, page messages, links, GPX. One
// decoder answers all of it. Well-formed means the strict form: shortest encodings only, no
// surrogates, nothing above U+10FFFF, no truncated sequence.

bool is_valid_utf8(std::string_view text);

// Decodes the scalar value starting at `position` and moves `position` past it. Answers nothing
// (and leaves `position` alone) when the bytes there are not well-formed or the text has ended.
std::optional<char32_t> next_scalar_value(std::string_view text, std::size_t& position);

// Calls `on_scalar(char32_t)` for every scalar value of `text`, in order, and answers whether
// `text` is well-formed. Stops at the first malformed sequence, or when `on_scalar` answers false
// (then answers false).
template<typename OnScalar>
bool for_each_scalar(std::string_view text, OnScalar&& on_scalar)
{
    std::size_t position = 0;
    while (position < text.size()) {
        auto scalar = next_scalar_value(text, position);
        if (!scalar || !on_scalar(*scalar))
            return false;
    }
    return true;
}

// Code points of `text`; none when it is not well-formed.
std::optional<std::u32string> decode_utf8_strict(std::string_view text);

// Code points of UTF-8 bytes with every ill-formed sequence replaced by U+FFFD, the way text
// decoders of the web treat bytes that came out of percent-decoding.
std::u32string decode_utf8_lossy(std::string_view bytes);

// Number of scalar values (characters) in `text`. Requires well-formed text.
std::size_t count_scalar_values(std::string_view text);

void append_utf8(std::string& out, char32_t code_point);
std::string encode_utf8(std::u32string_view code_points);

}
