#pragma once

#include "position/gps_fix.h"

#include <chrono>
#include <optional>

namespace skarvel::position {

// One report as gpsd's client library hands it over, before any check. NaN marks an absent value.
struct GpsdReading {
    // gpsd's fix mode: 0 not seen, 1 no fix, 2 two-dimensional, 3 three-dimensional.
    int mode = 0;
    double latitude = 0;
    double longitude = 0;
    // gpsd's horizontal error estimate, and its latitude and longitude parts, in metres.
    double eph = 0;
    double epx = 0;
    double epy = 0;
    double altitude_msl = 0;
    double altitude_hae = 0;
    double track_deg = 0;
    double speed_mps = 0;
    // Absent when the receiver gave no time with the fix.
    std::optional<std::chrono::system_clock::time_point> measured_at;
};

enum class Verdict {
    Accepted,
    // The receiver says it has no position.
    NoFix,
    // Values no position can have: coordinates out of range or not numbers, no usable accuracy.
    Garbage,
    // A position farther from the last accepted one than a boat can travel in the time between.
    Jump,
};

struct FilterResult {
    Verdict verdict = Verdict::NoFix;
    // Present exactly when the verdict is accepted.
    std::optional<GpsFix> fix;
};

// Turns gpsd's reports into fixes the program passes on. A single position far off the track is
// dropped; when the next one agrees with it rather than with the track (the receiver was moved, or
// the track itself was the error), the new place is taken.
class FixFilter {
public:
    using Clock = std::chrono::steady_clock;

    // `received_at` is when the report arrived; the distance between reports is judged against
    // that time, not the receiver's clock, which may be wrong.
    FilterResult check(const GpsdReading& reading, Clock::time_point received_at);

    // Forgets the track, so that the next fix is judged on its own (after a reconnect).
    void reset();

private:
    struct Seen {
        double latitude;
        double longitude;
        double accuracy_m;
        Clock::time_point received_at;
    };

    std::optional<Seen> last_accepted_;
    std::optional<Seen> last_jump_;
};

// Great-circle distance in metres.
double distance_m(double latitude_a, double longitude_a, double latitude_b, double longitude_b);

}
