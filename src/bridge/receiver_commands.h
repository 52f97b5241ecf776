#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

namespace skarvel::bridge {

// What the workspace's commands need of the boat's GPS receiver (gpsd): each member answers its
// command. The reads run on the main thread and only copy state.
class ReceiverCommands {
public:
    virtual ~ReceiverCommands() = default;

    // {"state":…,"devices":N}: see `position::receiver_status_json`.
    virtual std::string status_json() = 0;
    // {"host":…,"port":N}: where gpsd is read from now.
    virtual std::string address_json() = 0;
    // Checks `host` and `port`, keeps them for the next starts and reads gpsd there from now on;
    // answers the address as `address_json` does, or the message saying what is wrong or that it
    // could not be kept (then nothing changes). Blocking: it writes a file.
    virtual Result<std::string> set_address(std::string host, std::int64_t port) = 0;
};

}
