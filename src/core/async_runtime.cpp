/*
 * Builds the two pools with their thread counts; shutting down joins the blocking pool first, then
 * the task pool.
 */
#include "core/async_runtime.h"

namespace skarvel {

AsyncRuntime::AsyncRuntime(unsigned task_threads, unsigned blocking_threads)
    : tasks_(task_threads)
    , blocking_(blocking_threads)
{
}

AsyncRuntime::~AsyncRuntime()
{
    shut_down();
}

void AsyncRuntime::shut_down()
{
    blocking_.join();
    tasks_.join();
}

}
