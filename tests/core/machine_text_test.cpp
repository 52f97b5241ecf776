/*
 * Pins the exact text that machine_number, append_machine_number, utc_timestamp and css_rgba
 * produce for machine readers. Doubles come out in their shortest round-trip form, integers of any
 * width with no grouping or padding, instants as UTC ISO 8601 with milliseconds and a trailing Z,
 * and colours as CSS rgba with alpha scaled from a byte to the range 0 to 1.
 */
#include "core/machine_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace skarvel {
namespace {

TEST(MachineNumber, WritesTheShortestRoundTripFormWithAPoint)
{
    struct Case {
        double value;
        const char* text;
    };
    // Whole values drop any fractional part, while very large or very small magnitudes switch to
    // exponent form with a sign and at least two exponent digits, so 1e21 gives "1e+21" and 1e-7
    // gives "1e-07".
    const Case cases[] = {
        { 0.0, "0" },
        { -0.0, "-0" },
        { 1.0, "1" },
        { 0.5, "0.5" },
        { -12.25, "-12.25" },
        { 0.1, "0.1" },
        { 1.0 / 3.0, "0.3333333333333333" },
        { 59.91273, "59.91273" },
        { 85.0511287798066, "85.0511287798066" },
        { 1234567.5, "1234567.5" },
        { 1e21, "1e+21" },
        { 1e-7, "1e-07" },
        { std::numeric_limits<double>::infinity(), "inf" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(machine_number(c.value), c.text) << c.text;
}

TEST(MachineNumber, WritesIntegersWithoutGroupingOrPadding)
{
    EXPECT_EQ(machine_number(0), "0");
    EXPECT_EQ(machine_number(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(machine_number(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    // A uint8_t must print as the number 255, not as the character with that code.
    EXPECT_EQ(machine_number(std::uint8_t { 255 }), "255");
    std::string appended = "zoom=";
    // Appending adds no separator, so 12 followed by 0.25 runs together as "120.25".
    append_machine_number(appended, 12);
    append_machine_number(appended, 0.25);
    EXPECT_EQ(appended, "zoom=120.25");
}

TEST(UtcTimestamp, WritesIsoMillisecondsInUtc)
{
    using namespace std::chrono;
    struct Case {
        system_clock::time_point instant;
        const char* text;
    };
    // Sub-millisecond parts are dropped by rounding toward earlier time: 999 microseconds add
    // nothing in the second case, and one microsecond before the epoch still reads as 23:59:59.999
    // of the day before.
    const Case cases[] = {
        { system_clock::time_point {}, "1970-01-01T00:00:00.000Z" },
        { sys_days { 2026y / December / 14 } + 21h + 3min + 5s + 120ms + 999us, "2026-12-14T21:03:05.120Z" },
        { sys_days { 2024y / February / 29 } + 23h + 59min + 59s + 999ms, "2024-02-29T23:59:59.999Z" },
        { system_clock::time_point {} - 1ms, "1969-12-31T23:59:59.999Z" },
        { system_clock::time_point {} - 1us, "1969-12-31T23:59:59.999Z" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utc_timestamp(c.instant), c.text);
}

TEST(CssRgba, WritesChannelsAndAlphaAsCssReadsThem)
{
    // Alpha is the byte divided by 255 in shortest form: 255 gives 1, 51 gives 0.2 and 128 gives
    // 0.5019607843137255.
    EXPECT_EQ(css_rgba(11, 32, 44, 255), "rgba(11,32,44,1)");
    EXPECT_EQ(css_rgba(0, 0, 0, 0), "rgba(0,0,0,0)");
    EXPECT_EQ(css_rgba(255, 128, 1, 51), "rgba(255,128,1,0.2)");
    EXPECT_EQ(css_rgba(1, 2, 3, 128), "rgba(1,2,3,0.5019607843137255)");
}

}
}
