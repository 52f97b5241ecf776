/*
 * Checks receiver_status_json on the four states it tells apart, each reported with a device count
 * and never with the fix's coordinates.
 */
#include "position/receiver_status.h"

#include <gtest/gtest.h>

namespace skarvel::position {
namespace {

TEST(ReceiverStatus, TellsNoGpsdFromGpsdWithoutReceiverFromNoFixFromAFixAndNeverCarriesAPosition)
{
    GpsFix fix { .latitude = 59.9093, .longitude = 10.7255, .accuracy_m = 17 };
    struct Case {
        ReceiverSnapshot snapshot;
        const char* expected;
    };
    // Unreachable reports no_gpsd with 0 devices, while NoFix is split by device count: 0 gives
    // no_receiver and 1 gives no_fix.
    const Case cases[] = {
        { { .state = ReceiverState::Unreachable }, R"({"state":"no_gpsd","devices":0})" },
        { { .state = ReceiverState::NoFix, .devices = 0 }, R"({"state":"no_receiver","devices":0})" },
        { { .state = ReceiverState::NoFix, .devices = 1 }, R"({"state":"no_fix","devices":1})" },
        { { .state = ReceiverState::HasFix, .devices = 2, .fix = fix }, R"({"state":"fix","devices":2})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(receiver_status_json(c.snapshot), c.expected);
}

}
}
