/*
 * Looks for a listed pack whose file holds exactly the candidate's bytes. A pack must first have
 * the same size, and only then are both files read side by side in one-megabyte chunks and
 * compared. Any open or read failure counts as no match.
 */
#include "mbtiles/same_pack.h"

#include "core/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace skarvel::pack {

namespace {

constexpr std::size_t chunk_bytes = 1 << 20;

// Reads until `buffer` is full or the file ends; answers the byte count, or -1 on an error.
ssize_t read_chunk(int fd, char* buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        // A read interrupted by a signal is retried. Short reads are continued, so every chunk is
        // full except the last one of a file.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

bool same_bytes(const std::filesystem::path& first, const std::filesystem::path& second)
{
    // O_NOFOLLOW makes a symbolic link at either path fail to open, which counts as no match.
    const UniqueFd a(::open(first.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    const UniqueFd b(::open(second.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!a.valid() || !b.valid())
        return false;
    const auto left = std::make_unique_for_overwrite<char[]>(chunk_bytes);
    const auto right = std::make_unique_for_overwrite<char[]>(chunk_bytes);
    while (true) {
        const ssize_t got_left = read_chunk(a.get(), left.get(), chunk_bytes);
        const ssize_t got_right = read_chunk(b.get(), right.get(), chunk_bytes);
        // Because chunks are filled completely, equal files give equal counts until both end.
        // Differing counts mean differing lengths, and a read error on either side also ends in
        // false.
        if (got_left < 0 || got_left != got_right)
            return false;
        if (got_left == 0)
            return true;
        if (std::memcmp(left.get(), right.get(), static_cast<std::size_t>(got_left)) != 0)
            return false;
    }
}

}

std::optional<Pack> find_same_pack(const LibraryState& library, const std::vector<Pack>& listed,
    const std::filesystem::path& candidate, std::uint64_t size)
{
    for (const auto& pack : listed) {
        // Comparing sizes first rules out most packs without opening a file. A pack's file is its
        // id plus ".mbtiles" in the library directory.
        if (pack.bytes == size && same_bytes(candidate, library.directory() / (pack.id + ".mbtiles")))
            return pack;
    }
    return std::nullopt;
}

}
