/*
 * A worker thread started at construction waits under one mutex for a request or the stop flag,
 * then fsyncs its own read-only descriptor; the destructor sets the flag, wakes the worker and
 * joins it.
 */
#include "packtool/flush_alongside.h"

#include <fcntl.h>
#include <unistd.h>

namespace skarvel::packtool {

FlushAlongside::FlushAlongside(const std::filesystem::path& file)
    : file_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW))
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
        // The stop flag is checked first, so a request still pending at destruction ends the
        // thread without another flush.
        if (stopping_)
            return;
        requested_ = false;
        // Unlocked while fsync runs so request() never waits on it; a request arriving meanwhile
        // sets the flag again and gives one more flush.
        lock.unlock();
        if (file_.valid())
            ::fsync(file_.get());
        lock.lock();
    }
}

}
