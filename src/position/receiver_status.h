#pragma once

#include "position/gps_fix.h"

#include <string>

namespace skarvel::position {

// What the workspace shows of the receiver, as a compact JSON object {"state":…,"devices":N}:
// "no_gpsd" while gpsd does not answer, "no_receiver" while it answers without any receiver,
// "no_fix" while a receiver gives no usable position, "fix" while it does. Never carries a
// position: the fixes reach the page as its geolocation.
std::string receiver_status_json(const ReceiverSnapshot& snapshot);

}
