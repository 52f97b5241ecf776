/*
 * Test double for host::CommandReply. The answer is stored under a mutex and a condition variable
 * wakes waiters, so a test can poll answered() or block in wait() until any thread answers.
 */
#pragma once

#include "host/webview_host.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace skarvel::bridge::testing {

// Keeps a command's answer as "ok:<json>" or "error:<message>"; any thread may answer.
class RecordingReply final : public host::CommandReply {
public:
    void succeed(std::string json) override { finish("ok:" + json); }
    void fail(std::string message) override { finish("error:" + message); }

    bool answered()
    {
        std::lock_guard lock(mutex_);
        return answer_.has_value();
    }

    std::string wait()
    {
        std::unique_lock lock(mutex_);
        // The predicate also covers an answer set before wait() was entered.
        arrived_.wait(lock, [&] { return answer_.has_value(); });
        return *answer_;
    }

private:
    // A later answer replaces an earlier one.
    void finish(std::string answer)
    {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
        arrived_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::optional<std::string> answer_;
};

}
