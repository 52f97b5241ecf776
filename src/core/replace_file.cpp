#include "core/replace_file.h"

#include "core/descriptor_io.h"
#include "core/private_files.h"
#include "core/unique_fd.h"
#include "core/uuid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

namespace skarvel {

namespace {

// Deletes the temporary file it names unless the write has moved it into place.
class TemporaryFileRemoval {
public:
    explicit TemporaryFileRemoval(std::filesystem::path path)
        : path_(std::move(path))
    {
    }
    TemporaryFileRemoval(const TemporaryFileRemoval&) = delete;
    TemporaryFileRemoval& operator=(const TemporaryFileRemoval&) = delete;
    ~TemporaryFileRemoval()
    {
        // A failure to delete is ignored: the write has already failed with its own answer.
        if (!moved_into_place_)
            ::unlink(path_.c_str());
    }

    void moved_into_place() { moved_into_place_ = true; }

private:
    std::filesystem::path path_;
    bool moved_into_place_ = false;
};

// The access bits of the regular file `target` names, if there is one; a replaced file keeps
// them, so that a file the user shared or protected stays so.
std::optional<mode_t> mode_of_existing(const std::filesystem::path& target)
{
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mode & 07777;
}

enum class Flush { Done, Unavailable, Failed };

// Makes the rename inside `directory` durable. A directory the user may write to but not read
// cannot be opened for the flush; the write then stands as the rename left it.
Flush flush_directory(const std::filesystem::path& directory)
{
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return Flush::Unavailable;
    return ::fsync(fd.get()) == 0 ? Flush::Done : Flush::Failed;
}

// The failure of `step` with the error number the failed call left.
std::unexpected<ReplaceError> failed(ReplaceFailure step)
{
    return std::unexpected(ReplaceError { .step = step, .os_error = errno });
}

}

std::expected<void, ReplaceError> replace_file(const std::filesystem::path& target, std::string_view content,
    std::string_view temporary_prefix, NewFileAccess access)
{
    const std::filesystem::path directory = target.parent_path();
    if (directory.empty())
        return std::unexpected(ReplaceError { .step = ReplaceFailure::NoDirectory });
    const auto uuid = random_uuid_v4();
    if (!uuid)
        return std::unexpected(ReplaceError { .step = ReplaceFailure::NoTemporaryName });
    const std::filesystem::path temporary = directory / ("." + std::string(temporary_prefix) + "-" + *uuid + ".pending");
    const auto replaced_mode = mode_of_existing(target);

    // O_EXCL: never write into a file this call did not create, and never through a link.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return failed(ReplaceFailure::CannotCreate);
    TemporaryFileRemoval removal(temporary);
    UniqueFd file(descriptor);
    // A file the user places gets the mode the session would give it, one of the program's own
    // is private; either way a replaced file keeps its mode.
    const mode_t new_mode = access == NewFileAccess::Private ? 0600 : user_file_mode();
    if (::fchmod(file.get(), replaced_mode ? *replaced_mode : new_mode) != 0)
        return failed(ReplaceFailure::CannotCreate);
    if (!write_fully(file.get(), content) || ::fsync(file.get()) != 0 || !file.close())
        return failed(ReplaceFailure::CannotWrite);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return failed(ReplaceFailure::CannotReplace);
    removal.moved_into_place();
    if (flush_directory(directory) == Flush::Failed)
        return failed(ReplaceFailure::NotConfirmed);
    return {};
}

}
