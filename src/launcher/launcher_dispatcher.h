#pragma once

#include "core/result.h"
#include "host/webview_host.h"
#include "launcher/launcher_queue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace skarvel::launcher {

// The one thread that hands queued launcher requests to the main thread, one at a time and in
// queue order: it takes a request, posts a job running `handle` with it to the main thread, and
// waits until that job has finished before taking the next. It ends when the queue is closed,
// when the host refuses a job (its event loop is gone), or when a posted job is dropped unrun.
class LauncherDispatcher {
public:
    // Runs on the main thread for every request.
    using Handle = std::function<void(LauncherRequest)>;

    // Starts the thread. Fails with "failed to spawn thread" when it cannot be started.
    static Result<std::unique_ptr<LauncherDispatcher>> start(
        std::shared_ptr<LauncherQueue> queue, host::WebviewHost& host, Handle handle);

    // Closes the queue, stops waiting for an outstanding job and joins the thread. The program
    // itself never does this; tests and tools do.
    ~LauncherDispatcher();

    LauncherDispatcher(const LauncherDispatcher&) = delete;
    LauncherDispatcher& operator=(const LauncherDispatcher&) = delete;

    struct Completion;

    // Only `start` can make one.
    class Key {
        friend class LauncherDispatcher;
        Key() = default;
    };
    LauncherDispatcher(Key, std::shared_ptr<LauncherQueue> queue, host::WebviewHost& host, Handle handle);

private:
    void run();
    // Registers the completion the thread is about to wait for; false once stopping.
    bool begin_wait(std::shared_ptr<Completion> completion);

    std::shared_ptr<LauncherQueue> queue_;
    host::WebviewHost& host_;
    Handle handle_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::shared_ptr<Completion> current_;
    std::thread thread_;
};

}
