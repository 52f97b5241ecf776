#include "packtool/flush_alongside.h"

namespace skarvel::packtool {

FlushAlongside::FlushAlongside(const PendingOutput& file)
    : file_(file)
    , thread_([this] { run(); })
{
}

FlushAlongside::~FlushAlongside()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

void FlushAlongside::request()
{
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
    }
    changed_.notify_one();
}

void FlushAlongside::run()
{
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return requested_ || stopping_; });
        if (stopping_)
            return;
        requested_ = false;
        lock.unlock();
        // Only a head start for the final flush, which reports any failure.
        static_cast<void>(file_.flush());
        lock.lock();
    }
}

}
