/*
 * Percent-encodes code points and bytes for URL components and decodes escapes back to bytes. The
 * in_*_set helpers nest, each adding characters to the one it calls, and in_encode_set picks the
 * test for each EncodeSet. append_percent_encoded checks ASCII code points against that set and
 * escapes every UTF-8 byte of the others, append_percent_encoded_bytes applies the set to raw
 * bytes, and percent_decode reverses escapes without checking that the result is UTF-8.
 */
#include "core/url_percent_encoding.h"

#include "core/utf8.h"

namespace skarvel::url_detail {

namespace {

bool in_query_set(unsigned char byte)
{
    return byte < 0x20 || byte > 0x7E || byte == ' ' || byte == '"' || byte == '#' || byte == '<'
        || byte == '>';
}

bool in_path_set(unsigned char byte)
{
    return in_query_set(byte) || byte == '?' || byte == '^' || byte == '`' || byte == '{' || byte == '}';
}

bool in_userinfo_set(unsigned char byte)
{
    // The range '[' to '^' adds '[', backslash, ']' and '^'.
    return in_path_set(byte) || byte == '/' || byte == ':' || byte == ';' || byte == '=' || byte == '@'
        || (byte >= '[' && byte <= '^') || byte == '|';
}

bool in_component_set(unsigned char byte)
{
    // The range '$' to '&' adds '$', '%' and '&'.
    return in_userinfo_set(byte) || (byte >= '$' && byte <= '&') || byte == '+' || byte == ',';
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void append_escape(std::string& out, unsigned char byte)
{
    // Upper-case digits, so byte 0x2F becomes "%2F".
    static constexpr char hex[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(hex[byte >> 4]);
    out.push_back(hex[byte & 0x0F]);
}

}

bool in_encode_set(EncodeSet set, unsigned char byte)
{
    switch (set) {
    case EncodeSet::C0Control:
        return byte < 0x20 || byte > 0x7E;
    case EncodeSet::Fragment:
        return byte < 0x20 || byte > 0x7E || byte == ' ' || byte == '"' || byte == '<' || byte == '>'
            || byte == '`';
    case EncodeSet::Query:
        return in_query_set(byte);
    case EncodeSet::SpecialQuery:
        return in_query_set(byte) || byte == '\'';
    case EncodeSet::Path:
        return in_path_set(byte);
    case EncodeSet::Userinfo:
        return in_userinfo_set(byte);
    case EncodeSet::Component:
        return in_component_set(byte);
    case EncodeSet::FormUrlencoded:
        // The range from the apostrophe to ')' adds the apostrophe and both parentheses.
        return in_component_set(byte) || byte == '!' || (byte >= '\'' && byte <= ')') || byte == '~';
    }
    return true;
}

void append_percent_encoded(std::string& out, char32_t code_point, EncodeSet set)
{
    // Only ASCII needs the set test: every UTF-8 byte of a larger code point is 0x80 or above and
    // is escaped, so U+00E9 becomes "%C3%A9".
    if (code_point < 0x80) {
        auto byte = static_cast<unsigned char>(code_point);
        if (in_encode_set(set, byte))
            append_escape(out, byte);
        else
            out.push_back(static_cast<char>(byte));
        return;
    }
    std::string bytes;
    append_utf8(bytes, code_point);
    for (char byte : bytes)
        append_escape(out, static_cast<unsigned char>(byte));
}

void append_percent_encoded_bytes(std::string& out, std::string_view bytes, EncodeSet set, bool space_as_plus)
{
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // The plus test comes first because a space is in every set and would otherwise be written
        // as "%20".
        if (space_as_plus && byte == ' ')
            out.push_back('+');
        else if (in_encode_set(set, byte))
            append_escape(out, byte);
        else
            out.push_back(c);
    }
}

std::string percent_decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // i + 2 < size guarantees that both digits exist: "%41" gives "A", while a trailing "%4"
        // or a "%zz" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}
