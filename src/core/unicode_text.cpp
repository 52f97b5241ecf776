#include "core/unicode_text.h"

#include <cstdint>

namespace skarvel {

std::optional<char32_t> next_scalar_value(std::string_view text, std::size_t& position)
{
    if (position >= text.size())
        return std::nullopt;
    const auto byte_at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte_at(position);
    if (lead < 0x80) {
        ++position;
        return lead;
    }

    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - position < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t continuation = byte_at(position + i);
        if ((continuation & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (continuation & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    position += length;
    return value;
}

bool is_valid_utf8(std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size()) {
        // ASCII runs dominate real text; skip them without decoding.
        if (static_cast<std::uint8_t>(text[position]) < 0x80) {
            ++position;
            continue;
        }
        if (!next_scalar_value(text, position))
            return false;
    }
    return true;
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
    std::size_t first_kept = text.size();
    std::size_t end_of_last_kept = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = position;
        const auto character = next_scalar_value(text, position);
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
    return text.substr(first_kept, end_of_last_kept - first_kept);
}

std::size_t count_scalar_values(std::string_view text)
{
    std::size_t count = 0;
    for (char byte : text) {
        if ((static_cast<std::uint8_t>(byte) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

}
