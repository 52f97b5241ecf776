#pragma once

#include "launcher/launcher_request.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace skarvel::launcher {

inline constexpr std::size_t launcher_queue_capacity = 32;

// A bounded first-in-first-out channel of launcher requests. Any thread sends without blocking;
// one thread receives. Once closed, sends fail and the receiver gets what is left, then none.
//
// At most one `PageReport` waits at a time: a newer one replaces it and queues behind what came
// since. Each report carries the page's whole current verdict and snapshot, so nothing is lost,
// and a page posting in a loop can never fill the queue that keys, timers and links need.
class LauncherQueue {
public:
    enum class SendResult { Sent, Full, Closed };

    explicit LauncherQueue(std::size_t capacity = launcher_queue_capacity);

    LauncherQueue(const LauncherQueue&) = delete;
    LauncherQueue& operator=(const LauncherQueue&) = delete;

    // Never blocks.
    SendResult try_send(LauncherRequest request);

    // Blocks until a request is there; none once the queue is closed and empty.
    std::optional<LauncherRequest> receive();

    // Never blocks; none when nothing is waiting.
    std::optional<LauncherRequest> try_receive();

    void close();
    std::size_t size() const;

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<LauncherRequest> requests_;
    bool closed_ = false;
};

}
