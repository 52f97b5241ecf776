#pragma once

#include "core/unicode_text.h"

#include <string_view>

namespace skarvel::page_bridge {

// Calls `on_scalar(char32_t)` for every Unicode scalar value of `text`, in order, and answers
// whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
// Stops at the first malformed sequence, or when `on_scalar` answers false (then answers false).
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

// C0 and C1 control characters and DEL.
constexpr bool is_control(char32_t scalar)
{
    return scalar <= 0x1F || (scalar >= 0x7F && scalar <= 0x9F);
}

}
