/*
 * Keeps the running import's stage and counts behind a mutex, so a reader on another thread always
 * gets the three fields of one `set` together, and renders a snapshot as JSON.
 */
#include "pack/import_progress.h"

namespace skarvel::pack {

void ImportProgress::set(ImportStage stage, std::uint64_t done, std::optional<std::uint64_t> total)
{
    const std::lock_guard lock(mutex_);
    current_ = Snapshot { stage, done, total };
}

ImportProgress::Snapshot ImportProgress::read() const
{
    const std::lock_guard lock(mutex_);
    return current_;
}

std::string import_progress_json(const ImportProgress::Snapshot& snapshot)
{
    const char* stage = nullptr;
    switch (snapshot.stage) {
    case ImportStage::Idle:
        return "null";
    case ImportStage::Copying:
        stage = "copying";
        break;
    case ImportStage::Converting:
        stage = "converting";
        break;
    case ImportStage::Checking:
        stage = "checking";
        break;
    }
    // For example, copying 1048576 of 2097152 bytes gives
    // {"stage":"copying","done":1048576,"total":2097152}.
    return std::string(R"({"stage":")") + stage + R"(","done":)" + std::to_string(snapshot.done) + R"(,"total":)"
        + (snapshot.total ? std::to_string(*snapshot.total) : "null") + "}";
}

}
