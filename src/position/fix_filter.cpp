#include "position/fix_filter.h"

#include <cmath>

namespace skarvel::position {

namespace {

// Faster than any boat the program is for (about 97 knots): a position that would need more is
// an error of the receiver, not the boat's way.
constexpr double fastest_boat_mps = 50;
// An estimate worse than this says the receiver has no real position.
constexpr double worst_usable_accuracy_m = 10'000;
// Receivers that send no error estimate at all (RMC-only talkers) are taken to be as good as a
// plain GPS fix usually is.
constexpr double assumed_accuracy_m = 30;
constexpr double highest_altitude_m = 20'000;
constexpr double earth_radius_m = 6'371'008.8;

bool finite_positive(double value) { return std::isfinite(value) && value > 0; }

std::optional<double> accuracy_of(const GpsdReading& reading)
{
    if (finite_positive(reading.eph))
        return reading.eph;
    if (finite_positive(reading.epx) && finite_positive(reading.epy))
        return std::hypot(reading.epx, reading.epy);
    if (std::isnan(reading.eph) && std::isnan(reading.epx) && std::isnan(reading.epy))
        return assumed_accuracy_m;
    // An estimate that is there but zero, negative or infinite is a broken one.
    return std::nullopt;
}

std::optional<double> altitude_of(const GpsdReading& reading)
{
    if (reading.mode < 3)
        return std::nullopt;
    double altitude = std::isfinite(reading.altitude_msl) ? reading.altitude_msl : reading.altitude_hae;
    if (!std::isfinite(altitude) || std::fabs(altitude) > highest_altitude_m)
        return std::nullopt;
    return altitude;
}

}

double distance_m(double latitude_a, double longitude_a, double latitude_b, double longitude_b)
{
    constexpr double radians = M_PI / 180;
    double d_latitude = (latitude_b - latitude_a) * radians;
    double d_longitude = (longitude_b - longitude_a) * radians;
    double h = std::sin(d_latitude / 2) * std::sin(d_latitude / 2)
        + std::cos(latitude_a * radians) * std::cos(latitude_b * radians) * std::sin(d_longitude / 2) * std::sin(d_longitude / 2);
    return 2 * earth_radius_m * std::asin(std::sqrt(std::min(1.0, h)));
}

FilterResult FixFilter::check(const GpsdReading& reading, Clock::time_point received_at)
{
    if (reading.mode < 2)
        return { .verdict = Verdict::NoFix };

    bool coordinates_usable = std::isfinite(reading.latitude) && std::isfinite(reading.longitude)
        && std::fabs(reading.latitude) <= 90 && std::fabs(reading.longitude) <= 180
        // Receivers starting up report exactly 0, 0 with a fix flag they should not have set.
        && !(reading.latitude == 0 && reading.longitude == 0);
    auto accuracy = accuracy_of(reading);
    if (!coordinates_usable || !accuracy || *accuracy > worst_usable_accuracy_m)
        return { .verdict = Verdict::Garbage };

    Seen seen { reading.latitude, reading.longitude, *accuracy, received_at };
    auto reachable_from = [&](const Seen& earlier) {
        double seconds = std::max(1.0, std::chrono::duration<double>(received_at - earlier.received_at).count());
        double moved = distance_m(earlier.latitude, earlier.longitude, seen.latitude, seen.longitude);
        return moved - earlier.accuracy_m - seen.accuracy_m <= fastest_boat_mps * seconds;
    };
    if (last_accepted_ && !reachable_from(*last_accepted_)) {
        bool agrees_with_last_jump = last_jump_ && reachable_from(*last_jump_);
        if (!agrees_with_last_jump) {
            last_jump_ = seen;
            return { .verdict = Verdict::Jump };
        }
    }
    last_accepted_ = seen;
    last_jump_.reset();

    GpsFix fix;
    fix.latitude = reading.latitude;
    fix.longitude = reading.longitude;
    fix.accuracy_m = *accuracy;
    fix.altitude_m = altitude_of(reading);
    if (std::isfinite(reading.speed_mps) && reading.speed_mps >= 0 && reading.speed_mps <= fastest_boat_mps)
        fix.speed_mps = reading.speed_mps;
    if (std::isfinite(reading.track_deg) && reading.track_deg >= 0 && reading.track_deg <= 360)
        fix.heading_deg = reading.track_deg == 360 ? 0 : reading.track_deg;
    fix.measured_at = reading.measured_at.value_or(std::chrono::system_clock::now());
    fix.three_dimensional = reading.mode >= 3;
    return { .verdict = Verdict::Accepted, .fix = fix };
}

void FixFilter::reset()
{
    last_accepted_.reset();
    last_jump_.reset();
}

}
