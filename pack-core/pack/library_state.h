#pragma once

#include "core/result.h"
#include "core/unique_fd.h"
#include "pack/import_progress.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

namespace skarvel::pack {

// What a change of the library does when another process holds the library's lock.
enum class OtherWriters {
    // Refuse at once, as the program does: its user is told and tries again.
    Refuse,
    // Wait until the other process is done, as the pack tool does: a script's imports queue up.
    WaitFor,
};

// Admits one change of the library at a time (an import, a removal, a renaming), in this process
// and across processes: the holder also holds an advisory lock (flock) on the library directory,
// which the program and the pack tool both take and the kernel releases when a holder dies. Within
// the process it is only ever tried, never waited for. An import that ends by an exception while
// holding it breaks it for the rest of the run, since the library directory may then hold files in
// an unknown state.
class ImportLock {
public:
    // Held while it lives; releases the lock on destruction, or breaks it when destroyed by
    // stack unwinding.
    class Holder {
    public:
        Holder(Holder&& other) noexcept;
        Holder& operator=(Holder&&) = delete;
        Holder(const Holder&) = delete;
        ~Holder();

    private:
        friend class ImportLock;
        Holder(ImportLock& lock, UniqueFd directory);
        ImportLock* lock_;
        UniqueFd directory_;
        int exceptions_at_start_;
    };

    ImportLock(std::filesystem::path directory, OtherWriters others);
    ImportLock(const ImportLock&) = delete;

    // Answers nothing when another change in this process holds the lock, the lock is broken, or
    // another process holds it and `others` is Refuse (or the directory cannot be opened). Any
    // thread; blocks only while another process holds the lock and `others` is WaitFor.
    std::optional<Holder> take();
    // As `take`, but never waits for another process.
    std::optional<Holder> try_take();

private:
    std::optional<Holder> take(OtherWriters others);

    enum class State { Free, Held, Broken };
    std::filesystem::path directory_;
    OtherWriters others_;
    std::atomic<State> state_ { State::Free };
};

// The chart-pack library: its directory, the import lock and the running import's progress. One
// per process, shared by the import, the listing, tile reading, removing and renaming.
class LibraryState {
public:
    explicit LibraryState(std::filesystem::path directory, OtherWriters others = OtherWriters::Refuse);
    LibraryState(const LibraryState&) = delete;

    // Absolute path of the library directory.
    const std::filesystem::path& directory() const { return directory_; }
    ImportLock& import_lock() { return import_lock_; }
    ImportProgress& import_progress() { return import_progress_; }

private:
    std::filesystem::path directory_;
    ImportLock import_lock_;
    ImportProgress import_progress_;
};

// Name of the library directory inside the application's data directory.
inline constexpr const char* library_directory_name = "offline-packs-v1";

// Opens the library at start-up: creates `data_directory`/offline-packs-v1 with any missing
// parents and checks, without following links, that it is a real directory. Then, unless another
// process is changing the library, removes the leftovers of interrupted work under the lock
// (`remove_leftovers`). Errors: "Kunne ikke åpne det lokale kartbiblioteket.", "Kartbiblioteket er
// ikke tilgjengelig.", "Ugyldig kartbibliotek.".
Result<std::shared_ptr<LibraryState>> open_library(
    const std::filesystem::path& data_directory, OtherWriters others = OtherWriters::Refuse);

}
