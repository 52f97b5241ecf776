/*
 * Checks that RuntimeTimers, running on an AsyncRuntime, calls each expiry once and in the order
 * of their delays rather than the order they were started. The callbacks append to a shared vector
 * under a mutex and notify a condition variable, which the test waits on for both entries or five
 * seconds.
 */
#include "launcher/launcher_timers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace skarvel::launcher {
namespace {

using namespace std::chrono_literals;

TEST(RuntimeTimers, FireOnceEachInTheOrderOfTheirDelays)
{
    AsyncRuntime runtime(1, 1);
    RuntimeTimers timers(runtime);
    std::mutex mutex;
    std::condition_variable fired;
    std::vector<int> order;
    auto note = [&](int which) {
        return [&, which] {
            std::lock_guard guard(mutex);
            order.push_back(which);
            fired.notify_all();
        };
    };
    // The longer timer is started first, so firing in start order would fail the check.
    timers.start(200ms, note(2));
    timers.start(20ms, note(1));
    std::unique_lock guard(mutex);
    ASSERT_TRUE(fired.wait_for(guard, 5s, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}
}
