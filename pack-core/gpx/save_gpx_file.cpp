#include "gpx/save_gpx_file.h"

#include "core/private_files.h"
#include "core/unique_fd.h"
#include "core/uuid.h"
#include "gpx/check_gpx.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace skarvel::gpx {

namespace {

constexpr std::string_view wrong_extension = "Velg et filnavn som slutter med .gpx.";
constexpr std::string_view no_directory = "Ugyldig sted for GPX-eksporten.";
constexpr std::string_view cannot_create = "GPX-filen kunne ikke lagres på det valgte stedet.";
constexpr std::string_view cannot_write = "GPX-filen kunne ikke lagres. Kontroller ledig plass.";
constexpr std::string_view cannot_replace = "GPX-filen kunne ikke lagres. Den eksisterende filen er beholdt.";
constexpr std::string_view not_confirmed = "GPX-filen ble skrevet, men lagringen kunne ikke bekreftes. Prøv igjen.";

// Deletes the temporary file it names unless the save has moved it into place.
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
        // A failure to delete is ignored: the save has already failed with its own message.
        if (!moved_into_place_)
            ::unlink(path_.c_str());
    }

    void moved_into_place() { moved_into_place_ = true; }

private:
    std::filesystem::path path_;
    bool moved_into_place_ = false;
};

bool has_gpx_extension(const std::filesystem::path& target)
{
    const std::string extension = target.extension().string();
    return extension.size() == 4 && extension[0] == '.'
        && std::ranges::equal(std::string_view(extension).substr(1), std::string_view("gpx"),
            [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

bool write_all(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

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
// cannot be opened for the flush; the save then stands as the rename left it.
Flush flush_directory(const std::filesystem::path& directory)
{
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return Flush::Unavailable;
    return ::fsync(fd.get()) == 0 ? Flush::Done : Flush::Failed;
}

}

Result<void> save_gpx_file(const std::filesystem::path& target, std::string_view content)
{
    if (auto checked = check_gpx("tur", content); !checked)
        return failure(std::move(checked.error()));
    if (!has_gpx_extension(target))
        return failure(std::string(wrong_extension));
    const std::filesystem::path directory = target.parent_path();
    if (directory.empty())
        return failure(std::string(no_directory));
    const auto uuid = random_uuid_v4();
    if (!uuid)
        return failure(std::string(gpx_export_interrupted));
    const std::filesystem::path temporary = directory / (".skarvel-export-" + *uuid + ".pending");
    const auto replaced_mode = mode_of_existing(target);

    // O_EXCL: never write into a file this call did not create, and never through a link.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return failure(std::string(cannot_create));
    TemporaryFileRemoval removal(temporary);
    UniqueFd file(descriptor);
    // The program keeps its own files private; an export the user placed gets the mode the
    // session would give it, or that of the file it replaces.
    if (::fchmod(file.get(), replaced_mode ? *replaced_mode : user_file_mode()) != 0)
        return failure(std::string(cannot_create));
    if (!write_all(file.get(), content) || ::fsync(file.get()) != 0 || !file.close())
        return failure(std::string(cannot_write));
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return failure(std::string(cannot_replace));
    removal.moved_into_place();
    if (flush_directory(directory) == Flush::Failed)
        return failure(std::string(not_confirmed));
    return {};
}

}
