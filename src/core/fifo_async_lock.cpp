/*
 * Grants the lock at once or queues the waiter. release hands the lock straight to the front
 * waiter, so held_ stays true across the handover.
 */
#include "core/fifo_async_lock.h"

#include <asio/post.hpp>

namespace skarvel {

void FifoAsyncLock::acquire(asio::any_io_executor executor, std::function<void()> granted)
{
    {
        const std::lock_guard guard(mutex_);
        if (held_) {
            waiters_.emplace_back(std::move(executor), std::move(granted));
            return;
        }
        held_ = true;
    }
    // The continuation is posted after the mutex is released, so it never runs while the mutex is
    // held.
    asio::post(executor, std::move(granted));
}

void FifoAsyncLock::release()
{
    std::pair<asio::any_io_executor, std::function<void()>> next;
    {
        const std::lock_guard guard(mutex_);
        if (waiters_.empty()) {
            held_ = false;
            return;
        }
        next = std::move(waiters_.front());
        waiters_.pop_front();
    }
    asio::post(next.first, std::move(next.second));
}

}
