#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace skarvel {

// Reads from `fd` until `size` bytes are in `buffer` or the file ends, retrying interrupted reads.
// Answers the byte count, or -1 on an error.
ssize_t read_fully(int fd, char* buffer, std::size_t size);

// Writes all of `bytes` to `fd`, retrying interrupted and short writes. False on an error.
bool write_fully(int fd, std::string_view bytes);

}
