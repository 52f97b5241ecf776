/*
 * Writes a new pack under a hidden pending name beside its target, and gives it the target name
 * only when the pack is finished. `create` opens the pending file exclusively and the caller
 * writes through it. `flush` then syncs the file's data, and `place` renames the file and syncs
 * the directory. Until `place` has renamed the file, the destructor removes the pending file, so a
 * failed run never leaves a partial file under the target name.
 */
#include "packtool/pending_output.h"

#include "core/unique_fd.h"
#include "core/uuid.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace skarvel::packtool {

namespace {

bool flush_directory(const std::filesystem::path& directory)
{
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Syncing the directory makes a rename inside it durable. A failed open counts as a failure.
    return fd.valid() && ::fsync(fd.get()) == 0;
}

// Renames without replacing. Where the file system cannot do that in one call, a hard link
// gives the same guarantee (it fails when the name is taken), and the pending name is then
// removed.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    // The link fails with EEXIST when `to` is taken, and `place` reports that as a taken name. If
    // the unlink that follows fails, both names remain and 0 is still returned.
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    ::unlink(from.c_str());
    return 0;
}

}

std::string output_exists_message(const std::filesystem::path& target)
{
    return target.native() + " finnes allerede. Velg et annet navn, eller bruk --force for å erstatte filen.";
}

PendingOutput::PendingOutput(std::filesystem::path path, std::filesystem::path target, UniqueFd file)
    : path_(std::move(path))
    , file_(std::move(file))
    , target_(std::move(target))
{
}

// The moved-from object is left with an empty path, so its destructor unlinks nothing.
PendingOutput::PendingOutput(PendingOutput&& other) noexcept
    : path_(std::exchange(other.path_, {}))
    , file_(std::move(other.file_))
    , target_(std::move(other.target_))
    , placed_(other.placed_)
{
}

PendingOutput::~PendingOutput()
{
    if (!placed_ && !path_.empty())
        ::unlink(path_.c_str());
}

Result<PendingOutput> PendingOutput::create(const std::filesystem::path& target)
{
    const auto id = random_uuid_v4();
    const auto directory = target.parent_path();
    const auto failed = "Kunne ikke lage en midlertidig fil i " + directory.native() + ".";
    if (!id)
        return failure(failed);
    // For the target /maps/oslo.pack this is /maps/.oslo.pack.<uuid>.pending. O_EXCL refuses an
    // existing file at that name, and O_NOFOLLOW refuses a symlink there.
    auto path = directory / ("." + target.filename().native() + "." + *id + ".pending");
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!file.valid())
        return failure(failed);
    return PendingOutput(std::move(path), target, std::move(file));
}

Result<void> PendingOutput::flush() const
{
    if (::fsync(file_.get()) != 0)
        return failure("Kunne ikke fullføre lagringen av den nye kartpakken.");
    return {};
}

Result<void> PendingOutput::place(ExistingOutput existing)
{
    const int renamed = existing == ExistingOutput::Replace ? ::rename(path_.c_str(), target_.c_str())
                                                            : rename_without_replacing(path_, target_);
    if (renamed != 0) {
        if (errno == EEXIST)
            return failure(output_exists_message(target_));
        return failure("Kunne ikke gi den nye kartpakken navnet " + target_.native() + ".");
    }
    // Set before the directory flush because the file already has the target name. Even if that
    // flush fails, the destructor must not unlink the pending path.
    placed_ = true;
    if (!flush_directory(target_.parent_path()))
        return failure("Kunne ikke fullføre lagringen av den nye kartpakken.");
    return {};
}

}
