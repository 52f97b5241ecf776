/*
 * Loops POSIX read and write until the whole request is done, retrying any call interrupted by a
 * signal.
 */
#include "core/descriptor_io.h"

#include <cerrno>
#include <unistd.h>

namespace skarvel {

ssize_t read_fully(int fd, char* buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // A zero read is end of file, so the shorter count is returned: 3 for a 10-byte request on
        // a 3-byte file.
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

bool write_fully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as an error, so the loop cannot spin without progress.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}
