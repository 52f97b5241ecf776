/*
 * Applies XML 1.0 character rules to UTF-8 text. decode_utf8 turns the bytes at one place into a
 * code point and its byte length. is_xml_text and xml_name_length build on it to check a whole run
 * or measure a name, while the remaining predicates compare single code points against the ranges
 * XML allows.
 */
#include "gpx/xml_characters.h"

#include "core/unicode_text.h"

namespace skarvel::gpx {

Utf8Char decode_utf8(std::string_view text, std::size_t at)
{
    std::size_t position = at;
    auto value = next_scalar_value(text, position);
    // A failed decode yields length 0, which every caller here treats as malformed input.
    if (!value)
        return { 0, 0 };
    // The scalar reader moves `position` past what it read, so the difference is the character's
    // byte count.
    return { *value, position - at };
}

bool is_xml_text(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Most of a GPX document is ASCII; only the rare control characters need the full rule.
        if (byte >= 0x20 && byte < 0x80) {
            ++at;
            continue;
        }
        // Bytes below 0x20 come out as themselves, so only tab, line feed and carriage return pass
        // is_xml_char. Bytes from 0x80 start multi-byte sequences.
        const Utf8Char c = decode_utf8(text, at);
        if (c.length == 0 || !is_xml_char(c.value))
            return false;
        at += c.length;
    }
    return true;
}

bool is_xml_char(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool is_xml_space(char32_t c)
{
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

bool is_xml_name_start_char(char32_t c)
{
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z')
        || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool is_xml_name_char(char32_t c)
{
    return is_xml_name_start_char(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

std::size_t xml_name_length(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Char c = decode_utf8(text, at);
        // The first character must be a name-start character and later ones name characters. So
        // "1a" gives 0 and "a1 b" gives 2, and a malformed byte also ends the name.
        const bool fits = at == 0 ? is_xml_name_start_char(c.value) : is_xml_name_char(c.value);
        if (c.length == 0 || !fits)
            break;
        at += c.length;
    }
    return at;
}

}
