#pragma once

#include <functional>

namespace skarvel {

// Runs `job` on a new detached thread; nothing it throws leaves the thread. False when no thread
// could be started (the job is then dropped). Any thread.
bool launch_on_thread(std::function<void()> job);

}
