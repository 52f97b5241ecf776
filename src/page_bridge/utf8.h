#pragma once

#include <string_view>

namespace skarvel::page_bridge {

// Calls `on_scalar(char32_t)` for every Unicode scalar value of `text`, in order, and answers
// whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
// Stops at the first malformed sequence, or when `on_scalar` answers false (then answers false).
template<typename OnScalar>
bool for_each_scalar(std::string_view text, OnScalar&& on_scalar)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        char32_t scalar;
        std::size_t length;
        char32_t minimum;
        if (lead < 0x80) {
            scalar = lead;
            length = 1;
            minimum = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            scalar = lead & 0x1F;
            length = 2;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            scalar = lead & 0x0F;
            length = 3;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            scalar = lead & 0x07;
            length = 4;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            auto continuation = static_cast<unsigned char>(text[i + k]);
            if ((continuation & 0xC0) != 0x80)
                return false;
            scalar = (scalar << 6) | (continuation & 0x3F);
        }
        if (scalar < minimum || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
            return false;
        if (!on_scalar(scalar))
            return false;
        i += length;
    }
    return true;
}

inline bool is_valid_utf8(std::string_view text)
{
    return for_each_scalar(text, [](char32_t) { return true; });
}

// C0 and C1 control characters and DEL.
constexpr bool is_control(char32_t scalar)
{
    return scalar <= 0x1F || (scalar >= 0x7F && scalar <= 0x9F);
}

// The Unicode White_Space property.
constexpr bool is_white_space(char32_t scalar)
{
    return (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x20 || scalar == 0x85 || scalar == 0xA0
        || scalar == 0x1680 || (scalar >= 0x2000 && scalar <= 0x200A) || scalar == 0x2028
        || scalar == 0x2029 || scalar == 0x202F || scalar == 0x205F || scalar == 0x3000;
}

}
