#pragma once

#include "position/fix_filter.h"
#include "position/gps_fix.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace skarvel::position {

struct GpsdAddress {
    std::string host;
    std::uint16_t port = 0;
};

struct GpsdTiming {
    // Without an accepted fix for this long the receiver counts as having none.
    std::chrono::milliseconds fix_lifetime { 5000 };
    // Pause before the next attempt after gpsd could not be reached or went away.
    std::chrono::milliseconds reconnect_delay { 2000 };
};

// Reads gpsd through its client library on a thread of its own, for the whole life of the object,
// and reconnects whenever gpsd comes and goes. Only the thread talks to gpsd; the rest of the
// program sees snapshots.
class GpsdSource {
public:
    // Called on the source's thread for every accepted fix and for every change of state or of
    // the number of receivers. Must not block for long; it must not destroy the source.
    using Listener = std::function<void(const ReceiverSnapshot&)>;

    GpsdSource(GpsdAddress address, Listener listener, GpsdTiming timing = {});
    // Stops the thread and waits for it (at most about half a second plus a connect in progress).
    ~GpsdSource();

    GpsdSource(const GpsdSource&) = delete;
    GpsdSource& operator=(const GpsdSource&) = delete;

    // Any thread.
    ReceiverSnapshot snapshot() const;

    // Any thread: drops the connection to the old address and connects to `address` at once.
    void set_address(GpsdAddress address);

private:
    class Session;

    void run();
    void publish(ReceiverSnapshot snapshot, bool with_new_fix);
    bool running() const;
    // Waits for `delay`, or until the source stops or its address changes from the one of
    // `generation`; answers whether it is still running.
    bool pause(std::chrono::milliseconds delay, std::uint64_t generation);
    // The address to connect to, and the count of changes that goes with it.
    std::pair<GpsdAddress, std::uint64_t> current_address() const;
    bool address_changed_since(std::uint64_t generation) const;

    GpsdAddress address_;
    std::uint64_t address_generation_ = 0;
    Listener listener_;
    GpsdTiming timing_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // address_ and address_generation_ are guarded by mutex_ too.
    bool stopping_ = false;
    ReceiverSnapshot snapshot_;

    std::thread thread_;
};

}
