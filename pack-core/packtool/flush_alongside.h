#pragma once

#include "core/unique_fd.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace skarvel::packtool {

// Flushes a file to the storage device on a thread of its own whenever asked, while the file is
// still being written. Without it the system keeps everything written in memory and the device
// (or, in a virtual machine, the host's cache) only starts on it at the final flush, which then
// waits for all of it. The flushes here promise nothing: only the final flush does.
//
// They go through a descriptor of their own. The system reports a failed write once to each open
// file, so a failure met here is still reported to the final flush through the descriptor it has
// held since before the first write (`PendingOutput`), and not swallowed here.
class FlushAlongside {
public:
    // Does nothing on request when `file` cannot be opened.
    explicit FlushAlongside(const std::filesystem::path& file);
    FlushAlongside(const FlushAlongside&) = delete;
    FlushAlongside& operator=(const FlushAlongside&) = delete;
    // Waits for a flush under way, then stops.
    ~FlushAlongside();

    // Asks for a flush of what has been written so far, without waiting for it. Asks made while a
    // flush runs are merged into the next one.
    void request();

private:
    void run();

    const UniqueFd file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}
