/*
 * Checks position_source_json on three snapshots: a fix names gpsd with its device count, while no
 * fix or an unreachable gpsd names the desktop source.
 */
#include "position/position_source_description.h"

#include <gtest/gtest.h>

namespace skarvel::position {
namespace {

TEST(PositionSourceDescription, NamesGpsdWithItsReceiversOnlyWhileItGivesFixesAndNeverAPosition)
{
    // The fix has real coordinates, so expected JSON without them shows the position is never
    // written.
    GpsFix fix { .latitude = 59.9093, .longitude = 10.7255, .accuracy_m = 17 };
    struct Case {
        ReceiverSnapshot snapshot;
        const char* expected;
    };
    const Case cases[] = {
        { { .state = ReceiverState::HasFix, .devices = 2, .fix = fix }, R"({"source":"gpsd","devices":2})" },
        { { .state = ReceiverState::NoFix, .devices = 1 }, R"({"source":"desktop"})" },
        { { .state = ReceiverState::Unreachable }, R"({"source":"desktop"})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(position_source_json(c.snapshot), c.expected);
}

}
}
