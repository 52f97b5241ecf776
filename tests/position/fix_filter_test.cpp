/*
 * Tests FixFilter::check, which turns a GpsdReading and a clock time into a Verdict and a fix that
 * is present only when the verdict is Accepted, together with distance_m. The at function builds a
 * reading that passes every check, and each case changes one field so the verdict shows which rule
 * it hits. A filter keeps its last accepted position between calls. The jump test therefore drives
 * one filter with advancing times, while the other tests use a fresh filter for each reading.
 */
#include "position/fix_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace skarvel::position {
namespace {

using namespace std::chrono_literals;
// NaN marks a field that the reading does not carry.
constexpr double absent = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// A 3D fix near Aker Brygge with every value present and sane.
GpsdReading at(double latitude, double longitude)
{
    return {
        .mode = 3,
        .latitude = latitude,
        .longitude = longitude,
        .eph = 8,
        .epx = absent,
        .epy = absent,
        .altitude_msl = 2,
        .altitude_hae = 41,
        .track_deg = 200,
        .speed_mps = 3,
        .measured_at = std::chrono::system_clock::time_point(std::chrono::seconds(1780308001)),
    };
}

// Later checks pass start plus an offset, so the time between readings is exactly what each test
// sets.
const FixFilter::Clock::time_point start {};

TEST(FixFilter, RefusesWhatNoPositionCanBe)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas capture anything.
        void (*change)(GpsdReading&);
        Verdict expected;
    };
    // Zero, zero is refused, but latitude 0 with longitude 5 is accepted, so only that exact pair
    // counts as garbage. Mode 2 passes, so only modes 0 and 1 give NoFix.
    const Case cases[] = {
        { "mode not seen", [](GpsdReading& r) { r.mode = 0; }, Verdict::NoFix },
        { "no fix", [](GpsdReading& r) { r.mode = 1; }, Verdict::NoFix },
        { "latitude not a number", [](GpsdReading& r) { r.latitude = absent; }, Verdict::Garbage },
        { "longitude infinite", [](GpsdReading& r) { r.longitude = infinite; }, Verdict::Garbage },
        { "latitude beyond the pole", [](GpsdReading& r) { r.latitude = 90.5; }, Verdict::Garbage },
        { "longitude beyond 180", [](GpsdReading& r) { r.longitude = -180.01; }, Verdict::Garbage },
        { "zero, zero", [](GpsdReading& r) { r.latitude = 0; r.longitude = 0; }, Verdict::Garbage },
        { "accuracy zero", [](GpsdReading& r) { r.eph = 0; }, Verdict::Garbage },
        { "accuracy negative", [](GpsdReading& r) { r.eph = -4; }, Verdict::Garbage },
        { "accuracy infinite", [](GpsdReading& r) { r.eph = infinite; }, Verdict::Garbage },
        { "accuracy of no use", [](GpsdReading& r) { r.eph = 25'000; }, Verdict::Garbage },
        { "2D fix", [](GpsdReading& r) { r.mode = 2; }, Verdict::Accepted },
        { "equator crossing", [](GpsdReading& r) { r.latitude = 0; r.longitude = 5; }, Verdict::Accepted },
    };
    for (const auto& c : cases) {
        auto reading = at(59.91, 10.73);
        c.change(reading);
        // A fresh filter for each case means no earlier position can turn a case into a Jump.
        FixFilter filter;
        auto result = filter.check(reading, start);
        EXPECT_EQ(result.verdict, c.expected) << c.name;
        // A fix is present exactly when the verdict is Accepted, never alongside NoFix, Garbage or
        // Jump.
        EXPECT_EQ(result.fix.has_value(), c.expected == Verdict::Accepted) << c.name;
    }
}

TEST(FixFilter, AccuracyComesFromTheBestEstimateGiven)
{
    struct Case {
        double eph, epx, epy, expected;
    };
    // eph wins when it is present: 8 is kept even though epx 3 and epy 4 would give 5. Without eph
    // the result is sqrt(3² + 4²) = 5. With no estimate at all the accuracy falls back to 30 m.
    const Case cases[] = {
        { 8, 3, 4, 8 },
        { absent, 3, 4, 5 },
        // RMC-only receivers give no estimate at all.
        { absent, absent, absent, 30 },
    };
    for (const auto& c : cases) {
        auto reading = at(59.91, 10.73);
        reading.eph = c.eph;
        reading.epx = c.epx;
        reading.epy = c.epy;
        FixFilter filter;
        EXPECT_DOUBLE_EQ(filter.check(reading, start).fix.value().accuracy_m, c.expected);
    }
}

TEST(FixFilter, KeepsOnlyValuesThatMakeSense)
{
    FixFilter filter;
    auto reading = at(59.91, 10.73);
    // 80 m/s is dropped as implausible, and a track of 360 comes back as 0, the same direction.
    reading.speed_mps = 80;
    reading.track_deg = 360;
    reading.altitude_msl = absent;
    auto fix = filter.check(reading, start).fix.value();
    EXPECT_FALSE(fix.speed_mps);
    EXPECT_EQ(fix.heading_deg, 0.0);
    // With altitude_msl absent, the fix takes altitude_hae (41) instead.
    EXPECT_EQ(fix.altitude_m, 41.0) << "height above the ellipsoid when sea level is not given";

    reading = at(59.91, 10.73);
    // In mode 2 the altitude is dropped even though at sets both heights. A track of -3 is dropped
    // rather than wrapped to 357.
    reading.mode = 2;
    reading.track_deg = -3;
    reading.speed_mps = absent;
    // Clearing measured_at makes the filter stamp the fix with the current system time.
    reading.measured_at.reset();
    auto before = std::chrono::system_clock::now();
    fix = FixFilter().check(reading, start).fix.value();
    EXPECT_FALSE(fix.altitude_m);
    EXPECT_FALSE(fix.heading_deg);
    EXPECT_FALSE(fix.speed_mps);
    EXPECT_GE(fix.measured_at, before) << "a fix without a time is taken as measured on arrival";
}

TEST(FixFilter, DropsASingleJumpAndFollowsAMoveThatTwoFixesAgreeOn)
{
    FixFilter filter;
    // 0.00003° of latitude is about 3.3 m and 0.1° is about 11 km, so these steps fall well on
    // either side of what one second of sailing allows.
    ASSERT_EQ(filter.check(at(59.9100, 10.7300), start).verdict, Verdict::Accepted);
    // 6 knots for a second: about 3 m.
    EXPECT_EQ(filter.check(at(59.90997, 10.7300), start + 1s).verdict, Verdict::Accepted);
    // 11 km in a second, then back on the track.
    EXPECT_EQ(filter.check(at(60.0100, 10.7300), start + 2s).verdict, Verdict::Jump);
    // After a Jump the filter still measures from the last accepted position, so a fix back near
    // the track is accepted.
    EXPECT_EQ(filter.check(at(59.90994, 10.7300), start + 3s).verdict, Verdict::Accepted);
    // 90 km away twice in a row: the receiver is somewhere else now.
    EXPECT_EQ(filter.check(at(59.1000, 10.7300), start + 4s).verdict, Verdict::Jump);
    // This fix is about 3 m from the previous jumped position, so two fixes agreeing on the new
    // place make the filter accept it and move there.
    auto moved = filter.check(at(59.10003, 10.7300), start + 5s);
    EXPECT_EQ(moved.verdict, Verdict::Accepted);
    EXPECT_DOUBLE_EQ(moved.fix.value().latitude, 59.10003);
    // A long silence allows a long way.
    EXPECT_EQ(filter.check(at(59.2000, 10.7300), start + 10min).verdict, Verdict::Accepted);
    // reset forgets the last position, so a fix on the other side of the world is accepted as if
    // it were the first.
    filter.reset();
    EXPECT_EQ(filter.check(at(-33.86, 151.21), start + 11min).verdict, Verdict::Accepted);
}

TEST(FixFilter, DistanceIsTheGreatCircle)
{
    // One minute of latitude is one nautical mile.
    EXPECT_NEAR(distance_m(59.0, 10.0, 59.0 + 1.0 / 60, 10.0), 1853, 3);
    // The points lie 0.2° apart across the antimeridian, about 22.2 km; a distance near the full
    // circumference would mean the longitude wrap was not handled.
    EXPECT_NEAR(distance_m(0, 179.9, 0, -179.9), 22239, 30);
}

}
}
