/*
 * Checks that launch_on_thread reports success and runs its job on a thread other than the
 * caller's, waiting at most ten seconds for the job to fulfil its promise.
 */
#include "core/detached_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace skarvel {
namespace {

TEST(DetachedThread, LaunchOnThreadRunsTheJobElsewhere)
{
    std::promise<std::thread::id> ran_on;
    std::future<std::thread::id> result = ran_on.get_future();
    ASSERT_TRUE(launch_on_thread([&ran_on] { ran_on.set_value(std::this_thread::get_id()); }));
    // The job holds ran_on by reference, so the test must not return before the job has set it;
    // waiting until ready makes sure of that.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(result.get(), std::this_thread::get_id());
}

}
}
