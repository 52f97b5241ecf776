#pragma once

#include <functional>
#include <source_location>

namespace skarvel::gtk {

// Runs `job` on the GLib main loop of the default context. Safe from any thread; the job is
// freed with its source whether or not it ever ran.
void post_main_thread_job(std::function<void()> job);

// Ends the program with a message when the caller is not the thread that runs the default main
// loop: the check of every member of this folder whose contract says "main thread".
void verify_gtk_main_thread(std::source_location where = std::source_location::current());

}
