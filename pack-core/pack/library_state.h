#pragma once

#include "core/result.h"
#include "pack/import_progress.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

namespace skarvel::pack {

// Admits one change of the library at a time (an import, a removal, a renaming). It is only ever
// tried, never waited for. An import
// that ends by an exception while holding it breaks it for the rest of the run, since the
// library directory may then hold files in an unknown state.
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
        explicit Holder(ImportLock& lock);
        ImportLock* lock_;
        int exceptions_at_start_;
    };

    ImportLock() = default;
    ImportLock(const ImportLock&) = delete;

    // Answers nothing when another import holds the lock or the lock is broken. Any thread.
    std::optional<Holder> try_take();

private:
    enum class State { Free, Held, Broken };
    std::atomic<State> state_ { State::Free };
};

// The chart-pack library: its directory, the import lock and the running import's progress. One
// per process, shared by the import, the listing, tile reading, removing and renaming.
class LibraryState {
public:
    explicit LibraryState(std::filesystem::path directory);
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
// parents and checks, without following links, that it is a real directory. Nothing else is
// tested or cleaned up. Errors: "Kunne ikke åpne det lokale kartbiblioteket.", "Kartbiblioteket er
// ikke tilgjengelig.", "Ugyldig kartbibliotek.".
Result<std::shared_ptr<LibraryState>> open_library(const std::filesystem::path& data_directory);

}
