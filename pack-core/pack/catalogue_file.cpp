/*
 * Writes a pack's catalogue JSON to a new file and flushes it, and flushes a directory so that
 * later renames inside it last. The catalogue is written as a pending file and renamed into place
 * afterwards.
 */
#include "pack/catalogue_file.h"

#include "core/descriptor_io.h"
#include "core/unique_fd.h"
#include "pack/pack_json.h"

#include <fcntl.h>
#include <unistd.h>


namespace skarvel::pack {

Result<void> write_pending_catalogue(const std::filesystem::path& pending_catalogue, const Pack& pack)
{
    const std::string json = pack_to_json(pack);
    // O_EXCL makes the open fail if the file already exists, so any leftover pending catalogue has
    // to be removed first.
    UniqueFd file(::open(pending_catalogue.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!file.valid())
        return failure("Kunne ikke lagre kartinformasjonen.");
    // The result of `close` is checked as well, since a write error can first be reported there.
    if (!write_fully(file.get(), json) || ::fsync(file.get()) != 0 || !file.close())
        return failure("Kunne ikke lagre kartinformasjonen.");
    return {};
}

bool flush_directory(const std::filesystem::path& directory)
{
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && ::fsync(fd.get()) == 0;
}

}
