/*
 * Keeps the user's data private in two ways: it sets a restrictive umask for the process, and it
 * strips group and other bits from trees that already exist. It also remembers the session's own
 * umask for files the user places elsewhere.
 */
#include "core/private_files.h"

#include <sys/stat.h>

#include <atomic>

namespace skarvel {

namespace {

constexpr mode_t private_umask = 077;
// The usual session umask, for processes (tools, tests) that never called keep_new_files_private.
constexpr mode_t usual_umask = 022;
// Holds the umask the session had before keep_new_files_private replaced it; it is atomic so that
// reads on worker threads see the store made at start.
std::atomic<mode_t> session_umask { usual_umask };

void make_private(const std::filesystem::path& entry)
{
    std::error_code error;
    auto status = std::filesystem::symlink_status(entry, error);
    if (error || std::filesystem::is_symlink(status))
        return;
    std::filesystem::permissions(entry, std::filesystem::perms::group_all | std::filesystem::perms::others_all,
        std::filesystem::perm_options::remove | std::filesystem::perm_options::nofollow, error);
}

}

void keep_new_files_private()
{
    // ::umask returns the previous mask, so the session's own mask is kept while 077 takes effect.
    session_umask = ::umask(private_umask);
}

mode_t user_file_mode()
{
    // With the usual 022 this gives 0644.
    return 0666 & ~session_umask.load();
}

void make_tree_private(const std::filesystem::path& root)
{
    std::error_code error;
    // symlink_status does not follow a link, so a root that is a link to a directory is left
    // alone.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(root, error)))
        return;
    make_private(root);
    std::filesystem::recursive_directory_iterator walk(root, std::filesystem::directory_options::skip_permission_denied, error);
    // The walk ends at the first error it reports; entries already changed stay changed.
    for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error))
        make_private(walk->path());
}

}
