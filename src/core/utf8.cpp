/*
 * Decodes and encodes UTF-8 through one routine, decode_one, which reads a single sequence and
 * reports its code point, its byte length and whether it was well-formed. The strict decoder, the
 * validator and next_scalar_value stop at the first ill-formed sequence. The lossy decoder instead
 * appends U+FFFD and moves on by the reported length.
 */
#include "core/utf8.h"

#include <cstdint>

namespace skarvel {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

struct Decoded {
    char32_t code_point;
    // Bytes consumed. An ill-formed sequence consumes its longest well-formed prefix (at least
    // one byte) and decodes to U+FFFD, as the web's decoders do.
    std::size_t length;
    bool well_formed;
};

// Requires at < text.size(). The lead byte sets how many continuation bytes follow and supplies
// its own payload bits; E2 82 AC builds 0x02, then 0x82, then 0x20AC, with length 3.
Decoded decode_one(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return { lead, 1, true };

    std::size_t needed = 0;
    char32_t value = 0;
    // Only the first continuation byte gets a narrowed range. After E0 it must be A0..BF and after
    // F0 90..BF, which rules out overlong forms. After ED it must be 80..9F, which rules out
    // surrogates. After F4 it must be 80..8F, which caps the value at U+10FFFF.
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            lower = 0xA0;
        if (lead == 0xED)
            upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            lower = 0x90;
        if (lead == 0xF4)
            upper = 0x8F;
    } else {
        // C0, C1, F5..FF and stray continuation bytes never start a sequence; each becomes one
        // U+FFFD of length 1.
        return { replacement_character, 1, false };
    }

    std::size_t i = at + 1;
    for (std::size_t seen = 0; seen < needed; ++seen, ++i) {
        // i - at counts the lead and the bytes accepted so far, so E0 80 consumes only E0 and the
        // next call restarts at 80.
        if (i >= text.size() || byte(i) < lower || byte(i) > upper)
            return { replacement_character, i - at, false };
        value = (value << 6) | (byte(i) & 0x3F);
        lower = 0x80;
        upper = 0xBF;
    }
    return { value, needed + 1, true };
}

}

std::optional<char32_t> next_scalar_value(std::string_view text, std::size_t& position)
{
    if (position >= text.size())
        return std::nullopt;
    const Decoded decoded = decode_one(text, position);
    if (!decoded.well_formed)
        return std::nullopt;
    position += decoded.length;
    return decoded.code_point;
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

std::optional<std::u32string> decode_utf8_strict(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        Decoded decoded = decode_one(text, at);
        if (!decoded.well_formed)
            return std::nullopt;
        out.push_back(decoded.code_point);
        at += decoded.length;
    }
    return out;
}

std::u32string decode_utf8_lossy(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        Decoded decoded = decode_one(bytes, at);
        out.push_back(decoded.code_point);
        at += decoded.length;
    }
    return out;
}

// Picks the byte count from the value's range; for example 0xE9 is below 0x800 and becomes 0xC0|3
// = C3, then 0x80|0x29 = A9.
void append_utf8(std::string& out, char32_t code_point)
{
    auto put = [&](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
    std::uint32_t c = code_point;
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

std::string encode_utf8(std::u32string_view code_points)
{
    std::string out;
    out.reserve(code_points.size());
    for (char32_t c : code_points)
        append_utf8(out, c);
    return out;
}

std::size_t count_scalar_values(std::string_view text)
{
    std::size_t count = 0;
    // Counts each byte outside 80..BF, that is each lead byte, so C3 A9 counts once.
    for (char byte : text) {
        if ((static_cast<std::uint8_t>(byte) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

}
