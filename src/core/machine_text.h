#pragma once

#include <charconv>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <string>

namespace skarvel {

// Numbers written as text for machines (CSS, JSON, SQL, URIs, numbers in file names). The form is
// the C locale's whatever locale the process runs in (GTK sets the user's at start, and a
// Norwegian one writes a decimal comma with printf and std::to_string): a point before the
// decimals, no grouping, no padding.

// The shortest text that reads back as the same double ("0.5", "1", "-12.25", "1e+300"); infinities
// and NaN as "inf", "-inf" and "nan", which callers that write JSON must not pass.
void append_machine_number(std::string& out, double value);
std::string machine_number(double value);

template<std::integral Integer>
void append_machine_number(std::string& out, Integer value)
{
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

template<std::integral Integer>
std::string machine_number(Integer value)
{
    std::string out;
    append_machine_number(out, value);
    return out;
}

// The instant in UTC as ISO 8601 with milliseconds, truncated: "2026-12-14T21:03:05.120Z". The
// system clock's range (years 1677 to 2262) keeps the year at four digits.
std::string utc_timestamp(std::chrono::system_clock::time_point instant);

// A CSS colour: "rgba(11,32,44,1)"; the alpha is the byte's share of 255.
std::string css_rgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

}
