#pragma once

#include "core/async_runtime.h"
#include "core/result.h"
#include "core/fifo_async_lock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace skarvel::pack {

// Keeps the number of tile reads running at once small and fair: six lanes, each admitting one
// read, handed out in strict rotation by call order (calls 0, 6, 12, … use lane 0), whatever the
// pack or the address. A call waits for its own lane even when others are free, so a slow read
// delays only the calls queued behind it. One per process, living as long as any call.
class TileLanes {
public:
    static constexpr std::size_t lane_count = 6;

    TileLanes() = default;
    TileLanes(const TileLanes&) = delete;

    using Reply = std::function<void(Result<std::string>)>;

    // Takes the next turn, waits for its lane without blocking a thread, runs `work` on a
    // blocking worker while holding the lane, releases the lane when `work` has finished
    // whatever its outcome, then posts `reply` to the task pool with the result. A `work` that
    // throws, or that the blocking pool drops without running, answers `abnormal_end_message`.
    void run(AsyncRuntime& runtime, std::function<Result<std::string>()> work, Reply reply,
        std::string abnormal_end_message);

private:
    std::atomic<std::uint64_t> calls_ { 0 };
    std::array<FifoAsyncLock, lane_count> lanes_;
};

}
