#pragma once

#include "position/gps_fix.h"

#include <string>

namespace skarvel::position {

// The position source in use, for the start-up diagnostics, as a compact JSON object: {"source":
// "gpsd","devices":N} while gpsd gives fixes, else {"source":"desktop"} (WebKit asks the desktop's
// location service). Never carries a position.
std::string position_source_json(const ReceiverSnapshot& snapshot);

}
