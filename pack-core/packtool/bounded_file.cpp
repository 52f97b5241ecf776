/*
 * Reads a regular file up to a limit: it opens the file without blocking, refuses anything fstat
 * does not call regular, and reads until the buffer fills or the file ends.
 */
#include "packtool/bounded_file.h"

#include "core/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace skarvel::packtool {

Result<std::string> read_bounded_file(const std::filesystem::path& file, std::size_t max_bytes)
{
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return failure("Filen kunne ikke åpnes.");
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return failure("Velg en vanlig fil.");
    // Example: with max_bytes 10, a file of 11 bytes or more answers exactly 11 bytes.
    std::string content(max_bytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ::read(fd.get(), content.data() + filled, content.size() - filled);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure("Filen kunne ikke leses.");
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    return content;
}

}
