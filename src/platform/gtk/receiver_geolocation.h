#pragma once

#include "position/gpsd_source.h"

#include <memory>

namespace skarvel::gtk {

// Gives the webviews the boat's receiver, read from gpsd, as their geolocation. Whenever WebKit
// starts asking for positions while gpsd has a fix, the fixes come from gpsd alone; otherwise
// WebKit's own source (the desktop's location service) answers, so nothing changes for users
// without a receiver. gpsd's fixes that arrive while WebKit's own source runs are passed on too.
// Positions reach only the pages the geolocation permission admits (the offline workspace).
class ReceiverGeolocation {
public:
    // Main thread, after the default web context exists; reads gpsd from now on.
    explicit ReceiverGeolocation(position::GpsdAddress address);
    ~ReceiverGeolocation();

    ReceiverGeolocation(const ReceiverGeolocation&) = delete;
    ReceiverGeolocation& operator=(const ReceiverGeolocation&) = delete;

    // Any thread.
    position::ReceiverSnapshot snapshot() const { return source_->snapshot(); }

private:
    struct Feed;

    std::shared_ptr<Feed> feed_;
    std::unique_ptr<position::GpsdSource> source_;
};

}
