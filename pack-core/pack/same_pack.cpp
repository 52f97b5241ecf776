/*
 * Finds an imported pack whose file is byte-for-byte equal to a candidate file. Packs whose
 * recorded size differs are skipped without opening anything. The rest are compared by reading
 * both files side by side in 1 MiB chunks.
 */
#include "pack/same_pack.h"

#include "core/descriptor_io.h"
#include "core/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace skarvel::pack {

namespace {

constexpr std::size_t chunk_bytes = 1 << 20;

bool same_bytes(const std::filesystem::path& first, const std::filesystem::path& second)
{
    // O_NOFOLLOW makes a symbolic link at either path fail to open, which counts as a different
    // file.
    const UniqueFd a(::open(first.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    const UniqueFd b(::open(second.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!a.valid() || !b.valid())
        return false;
    const auto left = std::make_unique_for_overwrite<char[]>(chunk_bytes);
    const auto right = std::make_unique_for_overwrite<char[]>(chunk_bytes);
    while (true) {
        const ssize_t got_left = read_fully(a.get(), left.get(), chunk_bytes);
        const ssize_t got_right = read_fully(b.get(), right.get(), chunk_bytes);
        // A negative count means a read failed, and unequal counts mean one file ended first; both
        // answer false. Zero from both means every chunk matched.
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
        if (pack.bytes == size && same_bytes(candidate, library.directory() / (pack.id + ".mbtiles")))
            return pack;
    }
    return std::nullopt;
}

}
