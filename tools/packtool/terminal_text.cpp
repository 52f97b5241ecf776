/*
 * Formats text and numbers for terminal output. `printable` makes text from files harmless to
 * print, and `shell_word` builds on it. `grouped` and `human_size` write numbers the Norwegian
 * way, with space-separated thousands and a decimal comma.
 */
#include "terminal_text.h"

#include "core/unicode_text.h"

#include <algorithm>
#include <cstdio>

namespace skarvel::packtool {

std::string printable(std::string_view text)
{
    std::string shown;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = position;
        const auto character = next_scalar_value(text, position);
        if (!character) {
            // An undecodable sequence becomes one U+FFFD, and the loop steps on by a byte before
            // it tries again.
            shown += "\xEF\xBF\xBD";
            ++position;
            continue;
        }
        // This covers C0 controls, DEL and C1 controls; ESC (0x1B), for example, comes out as the
        // four characters \x1B.
        if (*character < 0x20 || (*character >= 0x7F && *character <= 0x9F)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(*character));
            shown += escaped;
            continue;
        }
        shown.append(text.substr(start, position - start));
    }
    return shown;
}

std::string shell_word(std::string_view text)
{
    const bool plain = !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::string_view("/._-+,:@").find(c) != std::string_view::npos;
    });
    if (plain)
        return std::string(text);
    std::string quoted = "'";
    for (const char c : text) {
        // A quote cannot appear inside single quotes, so each one closes the quoting, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return printable(quoted + "'");
}

std::string grouped(std::uint64_t number)
{
    const std::string digits = std::to_string(number);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes before each digit that has a multiple of three digits after it. For 1234567
        // (seven digits) that is i=1 and i=4, giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ' ';
        text += digits[i];
    }
    return text;
}

std::string human_size(std::uint64_t bytes)
{
    if (bytes < 1'000'000)
        return grouped(bytes) + " byte";
    // Below one million bytes the exact count is given. 3 400 000 bytes gives "3.4", which is
    // printed as "3,4 MB", and exactly 1 000 000 bytes gives "1,0 MB".
    const bool giga = bytes >= 1'000'000'000;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bytes) / (giga ? 1e9 : 1e6), giga ? "GB" : "MB");
    std::string shown(text);
    // snprintf writes a decimal point; it is swapped for the Norwegian decimal comma.
    for (char& c : shown) {
        if (c == '.')
            c = ',';
    }
    return shown;
}

}
