#pragma once

#include "packtool/pending_output.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace skarvel::packtool {

// Flushes a pending output to the storage device on a thread of its own whenever asked, while
// the file is still being written. Without it the system keeps everything written in memory and
// the device (or, in a virtual machine, the host's cache) only starts on it at the final flush,
// which then waits for all of it. The flushes here promise nothing: only the final
// `PendingOutput::flush` does, and their failures are left for that one to report.
class FlushAlongside {
public:
    // `file` must outlive this object.
    explicit FlushAlongside(const PendingOutput& file);
    FlushAlongside(const FlushAlongside&) = delete;
    FlushAlongside& operator=(const FlushAlongside&) = delete;
    // Waits for a flush under way, then stops.
    ~FlushAlongside();

    // Asks for a flush of what has been written so far, without waiting for it. Asks made while a
    // flush runs are merged into the next one.
    void request();

private:
    void run();

    const PendingOutput& file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}
