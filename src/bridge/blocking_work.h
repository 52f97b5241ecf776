#pragma once

#include "bridge/guarded_reply.h"
#include "core/async_runtime.h"
#include "core/result.h"
#include "pack/library_state.h"
#include "pack/tile_lanes.h"
#include "pack/tile_read.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace skarvel::bridge {

// The ways the commands hand blocking work to the runtime's blocking workers and answer with
// its result.

inline void answer(host::CommandReply& reply, const Result<std::string>& result)
{
    if (result)
        reply.succeed(*result);
    else
        reply.fail(result.error());
}

// Runs `work` on a blocking worker and answers with its result. An exception escaping `work`
// counts as the worker ending abnormally: the reply's fallback answers.
template<typename Work>
void on_blocking_worker(AsyncRuntime& runtime, std::shared_ptr<GuardedReply> reply, Work work)
{
    runtime.spawn_blocking([reply = std::move(reply), work = std::move(work)]() mutable {
        try {
            answer(*reply, work());
        } catch (const std::exception&) {
        }
    });
}

// The answer of a tile read that ended abnormally.
inline constexpr std::string_view tile_read_interrupted = "Kartflisen kunne ikke åpnes.";

// The `read_tile` command's work: `pack::read_tile_json` run through the lanes. `reply` gets the
// tile result (null or {"base64":…,"mime":…}) or a message; `tile_read_interrupted` when the read
// ends abnormally. Call from an async task; returns at once.
void read_tile_on_lane(AsyncRuntime& runtime, std::shared_ptr<const pack::LibraryState> library,
    pack::TileLanes& lanes, pack::TileAddress address, pack::TileLanes::Reply reply);

}
