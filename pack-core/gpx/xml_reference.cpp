/*
 * Classifies the name of an XML reference. An exact match with one of the five predefined entity
 * names wins. Otherwise a leading "#" introduces digits, read in base 10 or, after "x", base 16,
 * and the resulting code point must be one XML allows.
 */
#include "gpx/xml_reference.h"

#include "gpx/xml_characters.h"

#include <array>
#include <cstdint>
#include <optional>

namespace skarvel::gpx {

namespace {

std::optional<unsigned> digit_value(char c, unsigned base)
{
    unsigned value = 0;
    if (c >= '0' && c <= '9')
        value = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
        value = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
        value = static_cast<unsigned>(c - 'A' + 10);
    else
        return std::nullopt;
    return value;
}

bool is_valid_character_reference(std::string_view digits)
{
    unsigned base = 10;
    // Only a lowercase "x" selects hexadecimal; "#X41" fails because "X" is no decimal digit.
    if (digits.starts_with('x')) {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return false;
    // Anything above U+10FFFF is refused, so accumulation can stop there instead of overflowing.
    std::uint32_t value = 0;
    for (char c : digits) {
        const auto digit = digit_value(c, base);
        if (!digit)
            return false;
        // Once value exceeds 0x10FFFF it is no longer changed, so "#99999999999" is refused
        // without wrapping. The largest value ever reached is below 0x10FFFF * 16 + 15, well
        // inside 32 bits.
        if (value <= 0x10FFFF)
            value = value * base + *digit;
    }
    return value <= 0x10FFFF && is_xml_char(value);
}

}

XmlReferenceKind classify_xml_reference(std::string_view name)
{
    static constexpr std::array<std::string_view, 5> predefined { "lt", "gt", "amp", "quot", "apos" };
    for (std::string_view entity : predefined) {
        if (name == entity)
            return XmlReferenceKind::Predefined;
    }
    if (!name.starts_with('#'))
        return XmlReferenceKind::Unknown;
    return is_valid_character_reference(name.substr(1)) ? XmlReferenceKind::Character
                                                         : XmlReferenceKind::InvalidCharacter;
}

}
