#pragma once

#include "core/entry_guard.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <utility>

namespace skarvel {

// The program's one way off the main thread: a small pool for asynchronous tasks and timers, and
// a separate, larger pool for blocking file and database work so that slow disks never starve
// the tasks. Both pools live for the whole process.
class AsyncRuntime {
public:
    AsyncRuntime(unsigned task_threads, unsigned blocking_threads);
    ~AsyncRuntime();

    AsyncRuntime(const AsyncRuntime&) = delete;
    AsyncRuntime& operator=(const AsyncRuntime&) = delete;

    asio::thread_pool& tasks() { return tasks_; }
    asio::thread_pool& blocking() { return blocking_; }

    // Work that throws ends there; the pool's thread goes on (see `run_guarded`).
    template<typename Task>
    void spawn(Task&& task)
    {
        asio::post(tasks_, [task = std::forward<Task>(task)]() mutable { run_guarded(task); });
    }

    template<typename Work>
    void spawn_blocking(Work&& work)
    {
        asio::post(blocking_, [work = std::forward<Work>(work)]() mutable { run_guarded(work); });
    }

    // Stops accepting work and waits for what is running; used by tests and tools, never by the
    // program itself, which ends with its pools still running.
    void shut_down();

private:
    asio::thread_pool tasks_;
    asio::thread_pool blocking_;
};

}
