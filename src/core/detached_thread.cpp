/*
 * Starts a detached thread that runs the job under run_guarded, and reports false when std::thread
 * cannot create the thread.
 */
#include "core/detached_thread.h"

#include "core/entry_guard.h"

#include <system_error>
#include <thread>

namespace skarvel {

bool launch_on_thread(std::function<void()> job)
{
    try {
        std::thread([job = std::move(job)]() mutable { run_guarded(job); }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}
