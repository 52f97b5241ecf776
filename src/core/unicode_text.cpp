/*
 * Classifies code points as control characters or white space, and trims white space from both
 * ends of UTF-8 text in one decoding pass.
 */
#include "core/unicode_text.h"

#include <cstdint>

namespace skarvel {

bool is_control_character(char32_t character)
{
    // char32_t is unsigned, so the first test covers U+0000 to U+001F; the second covers DEL and
    // the C1 range.
    return character <= 0x1F || (character >= 0x7F && character <= 0x9F);
}

bool is_unicode_white_space(char32_t character)
{
    switch (character) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return character >= 0x2000 && character <= 0x200A;
    }
}

std::string_view trim_unicode_white_space(std::string_view text)
{
    // text.size() means nothing has been kept yet, since no character starts there;
    // end_of_last_kept is the byte just past the last character that is not white space.
    std::size_t first_kept = text.size();
    std::size_t end_of_last_kept = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = position;
        const auto character = next_scalar_value(text, position);
        // A failed decode ends the scan, so only characters before it can be kept.
        if (!character)
            break;
        if (!is_unicode_white_space(*character)) {
            if (first_kept == text.size())
                first_kept = start;
            end_of_last_kept = position;
        }
    }
    if (first_kept == text.size())
        return {};
    // For "  ab " first_kept is 2 and end_of_last_kept is 4, which gives "ab"; empty text, or text
    // made only of white space, gives an empty view.
    return text.substr(first_kept, end_of_last_kept - first_kept);
}

}
