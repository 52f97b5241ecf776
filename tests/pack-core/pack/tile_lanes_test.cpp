/*
 * Tests TileLanes, which runs a work function on an AsyncRuntime and hands its Result to an answer
 * callback, using the given message as a failure when the work throws. The work is held on
 * promises so the test can see which calls have started. The tests require calls to go to the
 * lanes in turn, so a call waits for the earlier call on its own lane even while other lanes are
 * free. An abnormal end must still free its lane.
 */
#include "pack/tile_lanes.h"

#include "library_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace skarvel::pack {
namespace {

using namespace std::chrono_literals;
using testing::MbtilesContent;

// One call's work that waits until the test lets it finish.
struct HeldCall {
    std::promise<void> started;
    std::promise<void> release;
    // The future is made from release when the struct is built, so the worker waits on the same
    // state that the test later sets.
    std::shared_future<void> released = release.get_future().share();
    std::promise<Result<std::string>> answered;
};

class TileLanesTest : public ::testing::Test {
protected:
    // More blocking workers than lanes, so that only the lanes can hold a call back.
    AsyncRuntime runtime_ { 2, TileLanes::lane_count + 2 };
    TileLanes lanes_;
};

TEST_F(TileLanesTest, TheSeventhCallWaitsForLaneZero)
{
    // The calls live behind unique_ptr because the lambdas capture references to them, and those
    // references must stay valid while the vector grows.
    std::vector<std::unique_ptr<HeldCall>> calls;
    for (int i = 0; i < 7; ++i) {
        calls.push_back(std::make_unique<HeldCall>());
        HeldCall& call = *calls.back();
        lanes_.run(
            runtime_,
            [&call, i]() -> Result<std::string> {
                call.started.set_value();
                call.released.wait();
                return "call " + std::to_string(i);
            },
            [&call](Result<std::string> result) { call.answered.set_value(std::move(result)); }, "abnormal");
    }
    std::vector<std::future<void>> started;
    for (auto& call : calls)
        started.push_back(call->started.get_future());
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(started[i].wait_for(5s), std::future_status::ready) << "call " << i;

    // Calls 1 to 5 are freed and answered, but call 0 still holds lane 0. The seventh call must
    // therefore stay unstarted, which a short timeout checks.
    for (int i = 1; i < 6; ++i) {
        calls[i]->release.set_value();
        EXPECT_EQ(calls[i]->answered.get_future().get(), "call " + std::to_string(i));
    }
    EXPECT_EQ(started[6].wait_for(100ms), std::future_status::timeout) << "lanes 1-5 are free, lane 0 is not";

    calls[0]->release.set_value();
    EXPECT_EQ(calls[0]->answered.get_future().get(), "call 0");
    ASSERT_EQ(started[6].wait_for(5s), std::future_status::ready);
    calls[6]->release.set_value();
    EXPECT_EQ(calls[6]->answered.get_future().get(), "call 6");
}

TEST_F(TileLanesTest, AnAbnormalEndAnswersItsMessageAndFreesTheLane)
{
    for (int round = 0; round < 2; ++round) {
        std::promise<Result<std::string>> answered;
        lanes_.run(
            runtime_, []() -> Result<std::string> { throw std::runtime_error("worker died"); },
            [&](Result<std::string> result) { answered.set_value(std::move(result)); }, "Kartflisen kunne ikke åpnes.");
        auto future = answered.get_future();
        ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(future.get(), Result<std::string>(failure("Kartflisen kunne ikke åpnes.")));
        // Burn the other five turns so that the next round lands on the same lane again.
        for (int other = 1; other < 6; ++other) {
            std::promise<void> done;
            // Each filler call is awaited before the next is queued, so the lanes are used in
            // order and the next round's call reaches the same lane.
            lanes_.run(runtime_, [] { return Result<std::string>("ok"); }, [&](Result<std::string>) { done.set_value(); }, "");
            done.get_future().wait();
        }
    }
}

}
}
