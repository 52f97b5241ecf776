#include "pack/library_state.h"

#include "pack/file_attributes.h"

#include <exception>
#include <utility>

namespace skarvel::pack {

ImportLock::Holder::Holder(ImportLock& lock)
    : lock_(&lock)
    , exceptions_at_start_(std::uncaught_exceptions())
{
}

ImportLock::Holder::Holder(Holder&& other) noexcept
    : lock_(std::exchange(other.lock_, nullptr))
    , exceptions_at_start_(other.exceptions_at_start_)
{
}

ImportLock::Holder::~Holder()
{
    if (lock_ == nullptr)
        return;
    const bool unwinding = std::uncaught_exceptions() > exceptions_at_start_;
    lock_->state_.store(unwinding ? State::Broken : State::Free);
}

std::optional<ImportLock::Holder> ImportLock::try_take()
{
    State expected = State::Free;
    if (!state_.compare_exchange_strong(expected, State::Held))
        return std::nullopt;
    return Holder(*this);
}

LibraryState::LibraryState(std::filesystem::path directory)
    : directory_(std::move(directory))
{
}

Result<std::shared_ptr<LibraryState>> open_library(const std::filesystem::path& data_directory)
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
    return std::make_shared<LibraryState>(std::move(directory));
}

}
