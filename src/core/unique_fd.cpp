/*
 * Closes the owned descriptor once, by close or on destruction.
 */
#include "core/unique_fd.h"

#include <unistd.h>

namespace skarvel {

UniqueFd::~UniqueFd()
{
    close();
}

bool UniqueFd::close()
{
    if (fd_ < 0)
        return true;
    return ::close(std::exchange(fd_, -1)) == 0;
}

}
