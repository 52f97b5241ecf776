#pragma once

#include "host/device_position.h"

#include <memory>
#include <optional>

namespace skarvel::gtk {

// Gives the webviews the boat's receiver as their geolocation, from the positions handed to
// `receive`. Whenever WebKit starts asking for positions while the receiver has a fix, the fixes
// come from the receiver alone; otherwise WebKit's own source (the desktop's location service)
// answers, so nothing changes for users without a receiver. The receiver's fixes that arrive
// while WebKit's own source runs are passed on too. Positions reach only the pages the windows'
// delegates admit (`WindowDelegate::decide_geolocation`).
class ReceiverGeolocation {
public:
    // Main thread, after the default web context exists.
    ReceiverGeolocation();
    ~ReceiverGeolocation();

    ReceiverGeolocation(const ReceiverGeolocation&) = delete;
    ReceiverGeolocation& operator=(const ReceiverGeolocation&) = delete;

    // Any thread. The receiver's latest fix, or none when it has lost its fix.
    void receive(std::optional<host::DevicePosition> fix);

private:
    struct Feed;

    std::shared_ptr<Feed> feed_;
};

}
