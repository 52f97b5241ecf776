#include "pack/tile_lanes.h"

#include <asio/post.hpp>

#include <optional>
#include <utility>

namespace skarvel::pack {

namespace {

// Lives as long as the blocking work that holds a lane. Going away releases the lane and then
// sends the reply, also when the work never ran, so that neither a lane nor a caller is left
// waiting.
class LaneTurn {
public:
    LaneTurn(AsyncRuntime& runtime, FifoAsyncLock& lane, TileLanes::Reply reply, std::string abnormal_end_message)
        : runtime_(runtime)
        , lane_(lane)
        , reply_(std::move(reply))
        , abnormal_end_message_(std::move(abnormal_end_message))
    {
    }
    LaneTurn(const LaneTurn&) = delete;

    ~LaneTurn()
    {
        lane_.release();
        Result<std::string> result = outcome_ ? std::move(*outcome_) : failure(std::move(abnormal_end_message_));
        asio::post(runtime_.tasks(), [reply = std::move(reply_), result = std::move(result)]() mutable {
            reply(std::move(result));
        });
    }

    void finish(Result<std::string> outcome) { outcome_ = std::move(outcome); }

private:
    AsyncRuntime& runtime_;
    FifoAsyncLock& lane_;
    TileLanes::Reply reply_;
    std::string abnormal_end_message_;
    std::optional<Result<std::string>> outcome_;
};

}

void TileLanes::run(AsyncRuntime& runtime, std::function<Result<std::string>()> work, Reply reply,
    std::string abnormal_end_message)
{
    FifoAsyncLock& lane = lanes_[calls_.fetch_add(1) % lane_count];
    lane.acquire(runtime.tasks().get_executor(),
        [&runtime, &lane, work = std::move(work), reply = std::move(reply),
            message = std::move(abnormal_end_message)]() mutable {
            auto turn = std::make_shared<LaneTurn>(runtime, lane, std::move(reply), std::move(message));
            runtime.spawn_blocking([turn, work = std::move(work)] {
                try {
                    turn->finish(work());
                } catch (...) {
                    // An abnormal end: the turn answers its message when it goes away.
                }
            });
        });
}

}
