#include "pack/list_library.h"

#include "pack/library_leftovers.h"
#include "pack/load_pack.h"
#include "pack/pack_json.h"
#include "core/unicode_text.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

namespace skarvel::pack {

namespace {

constexpr auto unreadable = "Kunne ikke lese kartbiblioteket.";

// The identifier a catalogue file's name stands for: the stem before an extension of exactly
// "json". A name that is only ".json" has no extension, hence no stem.
std::optional<std::string_view> catalogue_stem(std::string_view file_name)
{
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || file_name.substr(dot + 1) != "json")
        return std::nullopt;
    const auto stem = file_name.substr(0, dot);
    if (!is_valid_utf8(stem))
        return std::nullopt;
    return stem;
}

}

Result<std::vector<Pack>> list_library(const LibraryState& library)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(library.directory(), error);
    if (error)
        return failure(unreadable);

    std::vector<Pack> packs;
    std::size_t entries_seen = 0;
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error)
            return failure(unreadable);
        const std::string file_name = entries->path().filename().native();
        // Pack files are counted through their catalogue files; leftovers of interrupted work,
        // removed under the library's lock, never count.
        if (is_pending_library_file(file_name) || std::string_view(file_name).ends_with(".mbtiles"))
            continue;
        if (entries_seen == max_library_entries)
            return failure("Kartbiblioteket inneholder for mange filer.");
        ++entries_seen;

        const auto stem = catalogue_stem(file_name);
        if (!stem)
            continue;
        if (auto pack = load_pack(library, *stem))
            packs.push_back(std::move(*pack));
    }
    if (error)
        return failure(unreadable);

    std::ranges::sort(packs, [](const Pack& a, const Pack& b) {
        if (a.imported_at != b.imported_at)
            return a.imported_at > b.imported_at;
        return a.id < b.id;
    });
    return packs;
}

Result<std::string> list_packs_json(const LibraryState& library)
{
    const auto packs = TRY(list_library(library));
    std::string json = "[";
    for (const Pack& pack : packs) {
        if (json.size() > 1)
            json += ',';
        json += pack_to_json(pack);
    }
    json += ']';
    return json;
}

}
