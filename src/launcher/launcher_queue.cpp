/*
 * A deque guarded by one mutex, with a condition variable waking the single receiver. Sends return
 * at once with Sent, Full or Closed.
 */
#include "launcher/launcher_queue.h"

#include <algorithm>

namespace skarvel::launcher {

LauncherQueue::LauncherQueue(std::size_t capacity)
    : capacity_(capacity)
{
}

LauncherQueue::SendResult LauncherQueue::try_send(LauncherRequest request)
{
    {
        std::lock_guard guard(mutex_);
        if (closed_)
            return SendResult::Closed;
        // Example: queued [PageReport A, OpenOnline] plus PageReport B gives [OpenOnline, B]. The
        // old report is removed before the capacity check, so a report never fails Full while
        // another report waits.
        if (std::holds_alternative<PageReport>(request)) {
            auto waiting = std::ranges::find_if(requests_, [](const LauncherRequest& queued) {
                return std::holds_alternative<PageReport>(queued);
            });
            if (waiting != requests_.end())
                requests_.erase(waiting);
        }
        if (requests_.size() >= capacity_)
            return SendResult::Full;
        requests_.push_back(std::move(request));
    }
    // Notifying after the lock is released lets the woken receiver take the mutex at once.
    arrived_.notify_one();
    return SendResult::Sent;
}

std::optional<LauncherRequest> LauncherQueue::receive()
{
    std::unique_lock guard(mutex_);
    arrived_.wait(guard, [this] { return closed_ || !requests_.empty(); });
    // After waking, an empty queue means it was closed; remaining requests are still handed out
    // first.
    if (requests_.empty())
        return std::nullopt;
    LauncherRequest request = std::move(requests_.front());
    requests_.pop_front();
    return request;
}

std::optional<LauncherRequest> LauncherQueue::try_receive()
{
    std::lock_guard guard(mutex_);
    if (requests_.empty())
        return std::nullopt;
    LauncherRequest request = std::move(requests_.front());
    requests_.pop_front();
    return request;
}

void LauncherQueue::close()
{
    {
        std::lock_guard guard(mutex_);
        closed_ = true;
    }
    arrived_.notify_all();
}

std::size_t LauncherQueue::size() const
{
    std::lock_guard guard(mutex_);
    return requests_.size();
}

}
