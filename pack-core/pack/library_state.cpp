/*
 * Implements the import lock and the opening of the library. `take` first claims the in-process
 * state with a compare-and-swap, then takes an exclusive flock on a fresh descriptor of the
 * directory. The returned `Holder` owns that descriptor and, when destroyed, frees the lock, or
 * marks it broken when destroyed during unwinding. `open_library` creates and checks the
 * directory, then removes leftovers only if it can get the lock without waiting.
 */
#include "pack/library_state.h"

#include "pack/file_attributes.h"
#include "pack/library_leftovers.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <exception>
#include <utility>

namespace skarvel::pack {

ImportLock::Holder::Holder(ImportLock& lock, UniqueFd directory)
    : lock_(&lock)
    , directory_(std::move(directory))
    , exceptions_at_start_(std::uncaught_exceptions())
{
}

ImportLock::Holder::Holder(Holder&& other) noexcept
    : lock_(std::exchange(other.lock_, nullptr))
    , directory_(std::move(other.directory_))
    , exceptions_at_start_(other.exceptions_at_start_)
{
}

ImportLock::Holder::~Holder()
{
    if (lock_ == nullptr)
        return;
    const bool unwinding = std::uncaught_exceptions() > exceptions_at_start_;
    // Other processes may go on once the directory's lock is released with its descriptor.
    directory_.close();
    // The descriptor is closed before the state turns Free, so a new `take` in this process cannot
    // fail against this holder's still-open flock.
    lock_->state_.store(unwinding ? State::Broken : State::Free);
}

ImportLock::ImportLock(std::filesystem::path directory, OtherWriters others)
    : directory_(std::move(directory))
    , others_(others)
{
}

std::optional<ImportLock::Holder> ImportLock::take()
{
    return take(others_);
}

std::optional<ImportLock::Holder> ImportLock::try_take()
{
    return take(OtherWriters::Refuse);
}

std::optional<ImportLock::Holder> ImportLock::take(OtherWriters others)
{
    State expected = State::Free;
    // Only Free moves to Held; a Broken lock stays broken for the rest of the run.
    if (!state_.compare_exchange_strong(expected, State::Held))
        return std::nullopt;
    // A descriptor of its own: flock belongs to the open file description, so the lock is this
    // holder's and no other descriptor of the process can release it.
    UniqueFd directory(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int operation = others == OtherWriters::WaitFor ? LOCK_EX : LOCK_EX | LOCK_NB;
    int locked = -1;
    if (directory.valid()) {
        do
            locked = ::flock(directory.get(), operation);
        while (locked != 0 && errno == EINTR);
    }
    if (locked != 0) {
        state_.store(State::Free);
        return std::nullopt;
    }
    return Holder(*this, std::move(directory));
}

LibraryState::LibraryState(std::filesystem::path directory, OtherWriters others)
    : directory_(std::move(directory))
    , import_lock_(directory_, others)
{
}

Result<std::shared_ptr<LibraryState>> open_library(const std::filesystem::path& data_directory, OtherWriters others)
{
    std::error_code error;
    auto directory = std::filesystem::absolute(data_directory / library_directory_name, error);
    if (!error && std::filesystem::create_directories(directory, error))
        std::filesystem::permissions(directory, std::filesystem::perms::owner_all, error);
    if (error)
        return failure("Kunne ikke åpne det lokale kartbiblioteket.");
    const auto attributes = own_attributes(directory);
    if (!attributes)
        return failure("Kartbiblioteket er ikke tilgjengelig.");
    if (attributes->kind != FileKind::Directory)
        return failure("Ugyldig kartbibliotek.");
    auto library = std::make_shared<LibraryState>(std::move(directory), others);
    // Another process changing the library now removes them itself before its next import.
    if (const auto holder = library->import_lock().try_take())
        remove_leftovers(*library);
    return library;
}

}
