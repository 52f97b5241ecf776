/*
 * Writes numbers, UTC timestamps and CSS colours as text that does not depend on the locale, all
 * built on std::to_chars through append_machine_number. The forms that return a string wrap the
 * appending ones, and the timestamp pads each field with zeros to a fixed width.
 */
#include "core/machine_text.h"

#include <array>

namespace skarvel {

void append_machine_number(std::string& out, double value)
{
    // std::to_chars never reads the locale; 32 characters hold the longest shortest form.
    std::array<char, 32> buffer {};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // to_chars reports where its output ends in ptr, so only those characters are appended and the
    // zeroed rest of the buffer is left out.
    out.append(buffer.data(), written.ptr);
}

std::string machine_number(double value)
{
    std::string out;
    append_machine_number(out, value);
    return out;
}

namespace {

void append_padded(std::string& out, unsigned value, std::size_t width)
{
    const std::string digits = machine_number(value);
    // Zeros fill up to `width` and a longer number is kept whole: 7 at width 3 gives "007", while
    // 12345 at width 4 stays "12345".
    out.append(digits.size() < width ? width - digits.size() : 0, '0');
    out += digits;
}

}

std::string utc_timestamp(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    // Truncating to milliseconds before splitting off the day drops finer digits, so
    // 21:03:05.120987 is written as 21:03:05.120.
    const auto in_milliseconds = floor<milliseconds>(instant);
    const auto day = floor<days>(in_milliseconds);
    const year_month_day date { day };
    const hh_mm_ss time { in_milliseconds - day };
    std::string out;
    append_padded(out, static_cast<unsigned>(static_cast<int>(date.year())), 4);
    out += '-';
    append_padded(out, static_cast<unsigned>(date.month()), 2);
    out += '-';
    append_padded(out, static_cast<unsigned>(date.day()), 2);
    out += 'T';
    append_padded(out, static_cast<unsigned>(time.hours().count()), 2);
    out += ':';
    append_padded(out, static_cast<unsigned>(time.minutes().count()), 2);
    out += ':';
    append_padded(out, static_cast<unsigned>(time.seconds().count()), 2);
    out += '.';
    append_padded(out, static_cast<unsigned>(time.subseconds().count()), 3);
    out += 'Z';
    return out;
}

std::string css_rgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    std::string out = "rgba(";
    append_machine_number(out, red);
    out += ',';
    append_machine_number(out, green);
    out += ',';
    append_machine_number(out, blue);
    out += ',';
    // The alpha is written as a fraction in its shortest form: 255 gives "1", 0 gives "0" and 51
    // gives "0.2".
    append_machine_number(out, alpha / 255.0);
    out += ')';
    return out;
}

}
