/*
 * Reads a path's own kind and size with lstat, so a symbolic link is described as itself rather
 * than as its target; any lstat failure, a missing file included, answers nothing.
 */
#include "pack/file_attributes.h"

#include <sys/stat.h>

namespace skarvel::pack {

std::optional<FileAttributes> own_attributes(const std::filesystem::path& file)
{
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0)
        return std::nullopt;
    FileKind kind = FileKind::Other;
    if (S_ISREG(status.st_mode))
        kind = FileKind::Regular;
    else if (S_ISDIR(status.st_mode))
        kind = FileKind::Directory;
    else if (S_ISLNK(status.st_mode))
        kind = FileKind::SymbolicLink;
    return FileAttributes { kind, static_cast<std::uint64_t>(status.st_size) };
}

}
