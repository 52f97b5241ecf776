#pragma once

#include <chrono>
#include <optional>

namespace skarvel::host {

// A position a host hands its webviews as their geolocation, checked and in the units the web's
// geolocation uses.
struct DevicePosition {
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

    bool operator==(const DevicePosition&) const = default;
};

}
