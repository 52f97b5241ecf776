#pragma once

#include "core/utf8.h"

#include <string_view>

namespace skarvel {

// Character properties and white space of text from outside, over core/utf8.h's decoder.

// C0 and C1 control characters and DEL.
bool is_control_character(char32_t character);

// The White_Space property of the Unicode character database.
bool is_unicode_white_space(char32_t character);

// `text` without Unicode white space at either end. Requires well-formed UTF-8.
std::string_view trim_unicode_white_space(std::string_view text);

}
