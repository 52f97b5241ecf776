/*
 * Loads one pack's catalogue file and checks it against the pack file. `load_pack` inspects the
 * catalogue with lstat and opens it without following links and without blocking. It reads at most
 * one byte over the limit with `read_at_most`, parses the text, and holds the record to
 * `record_holds`. Last, it compares the pack file's own size with the size the catalogue states.
 */
#include "pack/load_pack.h"

#include "pack/bounds.h"
#include "pack/file_attributes.h"
#include "pack/pack_id.h"
#include "pack/pack_json.h"
#include "pack/tile_address.h"
#include "core/unicode_text.h"
#include "core/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <string>

namespace skarvel::pack {

namespace {

constexpr auto invalid_catalogue = "Ugyldig lokal kartinformasjon.";
constexpr std::size_t max_name_characters = 160;
constexpr std::size_t max_attribution_characters = 2'048;

// Reads until `buffer` is full or the file ends; answers the byte count, or nothing on a read
// error.
std::optional<std::size_t> read_at_most(int fd, std::span<char> buffer)
{
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        // A short read is not the end: the loop goes on until the buffer fills or read answers
        // zero.
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

bool record_holds(const Pack& pack, std::string_view id)
{
    // Example: a minimum zoom of 5 with a maximum zoom of 3 fails, as does a name of 161 scalar
    // values; a missing attribution passes.
    return pack.id == id && pack.min_zoom <= pack.max_zoom && pack.max_zoom <= max_tile_zoom
        && bounds_valid(pack.bounds) && count_scalar_values(pack.name) <= max_name_characters
        && (!pack.attribution || count_scalar_values(*pack.attribution) <= max_attribution_characters);
}

}

Result<Pack> load_pack(const LibraryState& library, std::string_view id)
{
    if (!is_canonical_pack_id(id))
        return failure("Ugyldig kartpakke-ID.");

    const auto catalogue_path = library.directory() / (std::string(id) + ".json");
    const auto catalogue = own_attributes(catalogue_path);
    if (!catalogue)
        return failure("Kartpakken finnes ikke i biblioteket.");
    // Anything but a regular file is refused: a pipe or device could block the read forever.
    if (catalogue->kind != FileKind::Regular || catalogue->size > max_catalogue_bytes)
        return failure(invalid_catalogue);

    // O_NOFOLLOW and O_NONBLOCK guard against the catalogue being swapped for a link or a pipe
    // after it was inspected above.
    const UniqueFd file(::open(catalogue_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.get() < 0)
        return failure("Kartinformasjonen kunne ikke åpnes.");
    // One byte more than allowed, to notice a file that grew since its size was read.
    std::array<char, max_catalogue_bytes + 1> buffer;
    const auto length = read_at_most(file.get(), buffer);
    if (!length)
        return failure("Kartinformasjonen kunne ikke leses.");
    // A 16,384-byte file reads 16,384 bytes and passes; one grown to 20,000 bytes fills all 16,385
    // and is refused.
    if (*length > max_catalogue_bytes)
        return failure(invalid_catalogue);

    auto pack = parse_pack_json(std::string_view(buffer.data(), *length));
    if (!pack || !record_holds(*pack, id))
        return failure(invalid_catalogue);

    const auto pack_file = own_attributes(library.directory() / (std::string(id) + ".mbtiles"));
    if (!pack_file)
        return failure("Kartpakken finnes ikke lenger på enheten.");
    // The catalogue's byte count must match the file exactly, so a pack truncated or replaced
    // after its import is reported rather than read.
    if (pack_file->kind != FileKind::Regular || pack_file->size != pack->bytes || pack_file->size > max_pack_bytes)
        return failure("Den lokale kartpakken er endret eller skadet. Importer den på nytt.");
    return std::move(*pack);
}

}
