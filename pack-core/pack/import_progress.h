#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace skarvel::pack {

enum class ImportStage {
    // No import runs.
    Idle,
    // The chosen file is copied into the library; counted in bytes.
    Copying,
    // The chosen file is rewritten into the library in the layout the program reads; counted in
    // tiles.
    Converting,
    // The new pack is validated; not counted.
    Checking,
};

// How far the running import has come, for the page to show while it waits. Written by the
// import's worker, read by any thread.
class ImportProgress {
public:
    struct Snapshot {
        ImportStage stage = ImportStage::Idle;
        std::uint64_t done = 0;
        std::optional<std::uint64_t> total;
    };

    void set(ImportStage stage, std::uint64_t done, std::optional<std::uint64_t> total);
    void clear() { set(ImportStage::Idle, 0, std::nullopt); }
    Snapshot read() const;

private:
    mutable std::mutex mutex_;
    Snapshot current_;
};

// The answer of `import_progress`: null while no import runs, else
// {"stage":"copying"|"converting"|"checking","done":N,"total":N or null}.
std::string import_progress_json(const ImportProgress::Snapshot& snapshot);

}
