#pragma once

#include "host/device_position.h"

#include <optional>

namespace skarvel::position {

// One position from the boat's receiver, as the host hands it to the webviews.
using GpsFix = host::DevicePosition;

enum class ReceiverState {
    // gpsd does not answer at its address.
    Unreachable,
    // gpsd answers, but no receiver gives a usable position: it reports no fix, has gone quiet, or
    // sends positions that fail the checks.
    NoFix,
    HasFix,
};

// What the program knows about the receiver at one moment.
struct ReceiverSnapshot {
    ReceiverState state = ReceiverState::Unreachable;
    // Receivers gpsd reports; 0 while gpsd is unreachable.
    int devices = 0;
    // Present exactly when `state` is has_fix.
    std::optional<GpsFix> fix;

    bool operator==(const ReceiverSnapshot&) const = default;
};

}
