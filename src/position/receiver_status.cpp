#include "position/receiver_status.h"

#include <nlohmann/json.hpp>

namespace skarvel::position {

namespace {

const char* state_name(const ReceiverSnapshot& snapshot)
{
    switch (snapshot.state) {
    case ReceiverState::Unreachable:
        return "no_gpsd";
    case ReceiverState::NoFix:
        return snapshot.devices == 0 ? "no_receiver" : "no_fix";
    case ReceiverState::HasFix:
        return "fix";
    }
    return "no_gpsd";
}

}

std::string receiver_status_json(const ReceiverSnapshot& snapshot)
{
    nlohmann::ordered_json status = { { "state", state_name(snapshot) }, { "devices", snapshot.devices } };
    return status.dump();
}

}
