#pragma once

#include <asio/any_io_executor.hpp>

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace skarvel {

// A lock for asynchronous tasks: one holder at a time, waiters let in strictly in the order they
// asked. Waiting never blocks a thread: a waiter is a continuation that runs on its executor
// once the lock is handed to it. Any thread.
class FifoAsyncLock {
public:
    FifoAsyncLock() = default;
    FifoAsyncLock(const FifoAsyncLock&) = delete;

    // Posts `granted` to `executor` once the caller holds the lock; the holder must call
    // `release` exactly once.
    void acquire(asio::any_io_executor executor, std::function<void()> granted);

    // Hands the lock to the longest waiter, or frees it.
    void release();

private:
    std::mutex mutex_;
    bool held_ = false;
    std::deque<std::pair<asio::any_io_executor, std::function<void()>>> waiters_;
};

}
