/*
 * Runs a function on a POSIX thread whose stack size is chosen by the caller, blocking until it
 * returns.
 */
#include "app/large_stack_thread.h"

#include <pthread.h>

namespace skarvel::app {

namespace {

void* run_work(void* work)
{
    (*static_cast<std::function<void()>*>(work))();
    return nullptr;
}

// This wrapper destroys the attributes on every return path, including the early failures.
struct ThreadAttributes {
    pthread_attr_t attributes;
    ThreadAttributes() { pthread_attr_init(&attributes); }
    ~ThreadAttributes() { pthread_attr_destroy(&attributes); }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
};

}

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work)
{
    ThreadAttributes thread_attributes;
    // POSIX rejects sizes below the system minimum, which gives this failure.
    if (pthread_attr_setstacksize(&thread_attributes.attributes, stack_bytes) != 0)
        return failure("invalid stack size");
    pthread_t thread;
    // Passing the address of the local `work` is fine only because the join below keeps the
    // caller's frame alive until the thread ends.
    if (pthread_create(&thread, &thread_attributes.attributes, run_work, &work) != 0)
        return failure("thread not created");
    pthread_join(thread, nullptr);
    return {};
}

}
