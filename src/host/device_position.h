#pragma once

#include <chrono>
#include <optional>

namespace skarvel::host {

// A position a host hands its webviews as their geolocation, in the units the web's geolocation
// uses.
struct DevicePosition {
    double latitude = 0;
    double longitude = 0;
    // Horizontal accuracy in metres, above 0.
    double accuracy_m = 0;
    // Metres above mean sea level.
    std::optional<double> altitude_m;
    // Degrees from true north, [0, 360).
    std::optional<double> heading_deg;
    // Metres per second.
    std::optional<double> speed_mps;
    // When the position was measured.
    std::chrono::system_clock::time_point measured_at;
};

}
