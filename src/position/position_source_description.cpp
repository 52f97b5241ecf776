#include "position/position_source_description.h"

#include <nlohmann/json.hpp>

namespace skarvel::position {

std::string position_source_json(const ReceiverSnapshot& snapshot)
{
    if (snapshot.state != ReceiverState::HasFix)
        return R"({"source":"desktop"})";
    nlohmann::ordered_json description = { { "source", "gpsd" }, { "devices", snapshot.devices } };
    return description.dump();
}

}
