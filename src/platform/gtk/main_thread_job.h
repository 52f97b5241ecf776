#pragma once

#include <functional>

namespace skarvel::gtk {

// Runs `job` on the GLib main loop of the default context. Safe from any thread; the job is
// freed with its source whether or not it ever ran.
void post_main_thread_job(std::function<void()> job);

}
