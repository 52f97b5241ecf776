#include "pack/copy_and_commit.h"

#include "core/descriptor_io.h"
#include "core/unique_fd.h"
#include "pack/catalogue_file.h"
#include "pack/file_attributes.h"
#include "pack/load_pack.h"
#include "pack/same_pack.h"
#include "pack/validate_pack.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>

namespace skarvel::pack {

namespace {

constexpr std::size_t copy_buffer_bytes = 1 << 20;
// Small enough that the progress of a large copy moves visibly.
constexpr std::size_t kernel_copy_bytes = 64 << 20;
constexpr std::string_view sqlite_header { "SQLite format 3\0", 16 };
// One byte past the largest pack, so that a file that grew is noticed without reading it all.
constexpr std::uint64_t max_bytes_after_header = max_pack_bytes - sqlite_header.size() + 1;

// The file format bytes at offsets 18 and 19 say 2 for a database in write-ahead-log mode. SQLite
// opens such a database, even read-only, by creating "-wal" and "-shm" files beside it, which
// would put stray files into the library (and leave them behind after a failed import). The copy
// never includes the user's log, so it holds exactly the checkpointed content, which is what a
// database in rollback-journal mode (1) would hold; marking it so lets every later read-only
// connection open it without creating anything. `after_header` points at byte 16.
void mark_rollback_journal_mode(char* after_header)
{
    for (std::size_t offset : { 2, 3 }) {
        if (after_header[offset] == 2)
            after_header[offset] = 1;
    }
}

// Copies what follows the header, at most `max_bytes_after_header` bytes, and answers the count;
// answers nothing on a read or write error. The first block goes through memory so that its
// journal-mode bytes can be marked; the rest is copied by the kernel where it can (no second
// copy through user space), else through a bounded buffer.
std::optional<std::uint64_t> copy_rest(int source, int target, std::uint64_t expected_size, ImportProgress* progress)
{
    const auto report = [&](std::uint64_t copied) {
        if (progress != nullptr)
            progress->set(ImportStage::Copying, sqlite_header.size() + copied, expected_size);
    };
    const auto buffer = std::make_unique_for_overwrite<char[]>(copy_buffer_bytes);
    std::uint64_t copied = 0;
    bool kernel_copy = true;
    bool first_block = true;
    while (copied < max_bytes_after_header) {
        const std::uint64_t left = max_bytes_after_header - copied;
        if (kernel_copy && !first_block) {
            const ssize_t moved = ::copy_file_range(source, nullptr, target, nullptr,
                static_cast<std::size_t>(std::min<std::uint64_t>(kernel_copy_bytes, left)), 0);
            if (moved > 0) {
                copied += static_cast<std::uint64_t>(moved);
                report(copied);
                continue;
            }
            if (moved == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
                return std::nullopt;
            kernel_copy = false;
        }
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(copy_buffer_bytes, left));
        const ssize_t got = read_fully(source, buffer.get(), want);
        if (got < 0)
            return std::nullopt;
        if (first_block && got >= 4)
            mark_rollback_journal_mode(buffer.get());
        first_block = false;
        if (!write_fully(target, std::string_view(buffer.get(), static_cast<std::size_t>(got))))
            return std::nullopt;
        copied += static_cast<std::uint64_t>(got);
        report(copied);
        if (static_cast<std::size_t>(got) < want)
            break;
    }
    return copied;
}

// The library's files are the user's alone, whatever the umask.
int create_exclusively(const std::filesystem::path& file)
{
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

bool unchanged_size(const std::filesystem::path& chosen, std::uint64_t expected_size)
{
    const auto attributes = own_attributes(chosen);
    return attributes && attributes->kind == FileKind::Regular && attributes->size == expected_size;
}

// Drops the refused copy and lets `convert` write the pending pack anew from the chosen file,
// then flushes it. Answers its size.
Result<std::uint64_t> convert_into_pending(const std::filesystem::path& chosen, std::uint64_t expected_size,
    const std::filesystem::path& pending_pack, ImportProgress& progress, const PackConverter& convert)
{
    if (::unlink(pending_pack.c_str()) != 0)
        return failure("Kunne ikke lagre kartpakken lokalt.");
    if (!unchanged_size(chosen, expected_size))
        return failure("Kartfilen ble endret under importen. Prøv igjen.");
    progress.set(ImportStage::Converting, 0, std::nullopt);
    // Held from the creation on, so that the final flush reaches the file created here and
    // reports every failed write since.
    UniqueFd target(create_exclusively(pending_pack));
    if (!target.valid())
        return failure("Kunne ikke lagre kartpakken lokalt.");
    TRY(convert(chosen, pending_pack, progress));
    if (!unchanged_size(chosen, expected_size))
        return failure("Kartfilen ble endret under importen. Prøv igjen.");
    if (::fsync(target.get()) != 0 || !target.close())
        return failure("Kunne ikke fullføre lagringen av kartpakken.");
    return converted_pack_size(pending_pack);
}

Result<void> move_into_place(const ImportPaths& paths)
{
    const auto directory = paths.final_pack.parent_path();
    if (::rename(paths.pending_pack.c_str(), paths.final_pack.c_str()) != 0 || !flush_directory(directory)
        || ::rename(paths.pending_catalogue.c_str(), paths.final_catalogue.c_str()) != 0
        || !flush_directory(directory))
        return failure("Kunne ikke fullføre kartimporten.");
    return {};
}

}

Result<std::uint64_t> converted_pack_size(const std::filesystem::path& converted)
{
    const auto written = own_attributes(converted);
    if (!written)
        return failure("Kunne ikke fullføre lagringen av kartpakken.");
    if (written->size > max_pack_bytes)
        return failure("Kartpakken blir større enn 2 GB i formatet programmet leser, og kan ikke importeres.");
    return written->size;
}

Result<std::uint64_t> copy_into_pending(const std::filesystem::path& chosen, std::uint64_t expected_size,
    const std::filesystem::path& pending_pack, ImportProgress* progress)
{
    // Non-blocking, so that a pipe put in the file's place cannot stall the import.
    const UniqueFd source(::open(chosen.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!source.valid())
        return failure("Filen kunne ikke åpnes.");
    ::posix_fadvise(source.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    std::array<char, sqlite_header.size()> header {};
    if (read_fully(source.get(), header.data(), header.size()) != static_cast<ssize_t>(header.size()))
        return failure("Filen er ikke en gyldig SQLite-kartpakke.");
    if (std::string_view(header.data(), header.size()) != sqlite_header)
        return failure("Filen er ikke en SQLite MBTiles-kartpakke.");

    UniqueFd target(create_exclusively(pending_pack));
    if (!target.valid())
        return failure("Kunne ikke lagre kartpakken lokalt.");
    if (!write_fully(target.get(), std::string_view(header.data(), header.size())))
        return failure("Kunne ikke lagre kartpakken lokalt. Kontroller ledig plass.");

    const auto copied = copy_rest(source.get(), target.get(), expected_size, progress);
    if (!copied)
        return failure("Kartimporten ble avbrutt. Kontroller ledig plass.");

    const std::uint64_t total = sqlite_header.size() + *copied;
    if (total > max_pack_bytes || total != expected_size)
        return failure("Kartfilen ble endret under importen. Prøv igjen.");
    if (::fsync(target.get()) != 0 || !target.close())
        return failure("Kunne ikke fullføre lagringen av kartpakken.");
    return total;
}

Result<ImportedPack> copy_and_commit(const std::filesystem::path& chosen, std::uint64_t expected_size,
    const std::string& id, const ImportPaths& paths, const LibraryState& library, const std::vector<Pack>& listed,
    ImportProgress& progress, const PackConverter& convert)
{
    auto size = copy_into_pending(chosen, expected_size, paths.pending_pack, &progress);
    TRY(size);
    if (auto same = find_same_pack(library, listed, paths.pending_pack, *size))
        return ImportedPack { std::move(*same), true };
    progress.set(ImportStage::Checking, 0, std::nullopt);
    auto pack = validate_pack(paths.pending_pack, id, *size);
    if (!pack && convert) {
        size = convert_into_pending(chosen, expected_size, paths.pending_pack, progress, convert);
        TRY(size);
        if (auto same = find_same_pack(library, listed, paths.pending_pack, *size))
            return ImportedPack { std::move(*same), true };
        progress.set(ImportStage::Checking, 0, std::nullopt);
        pack = validate_pack(paths.pending_pack, id, *size);
    }
    auto validated = TRY(std::move(pack));
    TRY(write_pending_catalogue(paths.pending_catalogue, validated));
    TRY(move_into_place(paths));
    return ImportedPack { std::move(validated), false };
}

}
