#pragma once

#include <chrono>
#include <optional>

namespace skarvel::position {

// One position from the boat's receiver, checked and in the units the web's geolocation uses.
struct GpsFix {
    double latitude = 0;
    double longitude = 0;
    // Horizontal accuracy in metres, always above 0.
    double accuracy_m = 0;
    // Present only with a 3D fix: metres above mean sea level.
    std::optional<double> altitude_m;
    // Course over ground in degrees from true north, [0, 360).
    std::optional<double> heading_deg;
    // Speed over ground in metres per second.
    std::optional<double> speed_mps;
    // When the receiver measured the position.
    std::chrono::system_clock::time_point measured_at;
    bool three_dimensional = false;

    bool operator==(const GpsFix&) const = default;
};

enum class ReceiverState {
    // gpsd does not answer at its address.
    unreachable,
    // gpsd answers, but no receiver gives a usable position: it reports no fix, has gone quiet, or
    // sends positions that fail the checks.
    no_fix,
    has_fix,
};

// What the program knows about the receiver at one moment.
struct ReceiverSnapshot {
    ReceiverState state = ReceiverState::unreachable;
    // Receivers gpsd reports; 0 while gpsd is unreachable.
    int devices = 0;
    // Present exactly when `state` is has_fix.
    std::optional<GpsFix> fix;

    bool operator==(const ReceiverSnapshot&) const = default;
};

}
