#pragma once

#include "host/webview_host.h"

#include <atomic>
#include <memory>
#include <string>

namespace skarvel::bridge {

// Answers a command at most once, and with `fallback` if the work that held it was dropped
// before answering (a job never run, a worker that ended abnormally).
class GuardedReply final : public host::CommandReply {
public:
    GuardedReply(std::shared_ptr<host::CommandReply> reply, std::string fallback)
        : reply_(std::move(reply))
        , fallback_(std::move(fallback))
    {
    }
    ~GuardedReply() override
    {
        if (!answered_.exchange(true))
            reply_->fail(std::move(fallback_));
    }
    GuardedReply(const GuardedReply&) = delete;
    GuardedReply& operator=(const GuardedReply&) = delete;

    void succeed(std::string json) override
    {
        if (!answered_.exchange(true))
            reply_->succeed(std::move(json));
    }
    void fail(std::string message) override
    {
        if (!answered_.exchange(true))
            reply_->fail(std::move(message));
    }

private:
    std::shared_ptr<host::CommandReply> reply_;
    std::string fallback_;
    std::atomic<bool> answered_ { false };
};

}
