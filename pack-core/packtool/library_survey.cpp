/*
 * Finds the program's data directory and the library directory inside it, and surveys the library.
 * The survey takes the program's own listing first, then reads every directory entry into a sorted
 * set and classes each name by its extension. A ".json" catalogue file is loaded and counts as a
 * listed pack only when the listing holds the same id; a ".mbtiles" file gets an entry of its own
 * only when no catalogue file shares its stem. Everything else is reported with a message, and
 * file_count counts every name read.
 */
#include "packtool/library_survey.h"

#include "core/build_config.h"
#include "pack/file_attributes.h"
#include "pack/list_library.h"
#include "pack/load_pack.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace skarvel::packtool {

namespace {

// The text after the last dot; a name with no dot, or whose only dot is its first character as in
// ".json", has none. Example: "a.b.mbtiles" gives "mbtiles".
std::string_view extension_of(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return name.substr(dot + 1);
}

// The name without its dot and extension, e.g. "oslo.json" gives "oslo"; survey_library uses the
// stem only in the branches for names with an extension.
std::string_view stem_of(std::string_view name)
{
    return name.substr(0, name.size() - extension_of(name).size() - 1);
}

}

std::optional<std::filesystem::path> default_data_directory()
{
    const char* data_home = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    // An XDG_DATA_HOME that is set but empty is treated as unset and falls back to HOME.
    if (data_home != nullptr && *data_home != '\0') {
        base = data_home;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0')
            return std::nullopt;
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / std::string(build_config::application_id);
}

Result<std::filesystem::path> locate_library(const std::filesystem::path& given)
{
    std::error_code error;
    // The given path must exist in some form before anything else is looked at; both a failed
    // absolute() and missing attributes give the same "Fant ikke" message.
    const auto absolute = std::filesystem::absolute(given, error);
    if (error)
        return failure("Fant ikke " + given.native() + ".");
    const auto given_attributes = pack::own_attributes(absolute);
    if (!given_attributes)
        return failure("Fant ikke " + given.native() + ".");
    // A path whose last component is already the library directory's name is taken as the library
    // itself; otherwise the library is looked for inside it.
    auto library = absolute.filename() == pack::library_directory_name ? absolute
                                                                        : absolute / pack::library_directory_name;
    const auto attributes = pack::own_attributes(library);
    if (!attributes)
        return failure("Fant ikke noe kartbibliotek i " + given.native() + " (ingen mappe "
            + std::string(pack::library_directory_name) + ").");
    // Anything own_attributes does not report as a directory is refused, whatever stands under
    // that name.
    if (attributes->kind != pack::FileKind::Directory)
        return failure("Ugyldig kartbibliotek.");
    return library;
}

LibrarySurvey survey_library(const pack::LibraryState& library)
{
    // The listing is read before the directory; a catalogue file that loads but whose id the
    // listing lacks, for example one written in between, gets the "changed while read" message
    // below.
    LibrarySurvey survey { {}, 0, pack::list_library(library) };
    std::set<std::string> listed_ids;
    if (survey.listing) {
        for (const auto& pack : *survey.listing)
            listed_ids.insert(pack.id);
    }

    std::error_code error;
    std::set<std::string> names;
    // A read error ends the loop without a message; the survey then holds the names read so far.
    // The std::set gives file-name order.
    for (std::filesystem::directory_iterator entries(library.directory(), error), end; !error && entries != end;
         entries.increment(error))
        names.insert(entries->path().filename().native());
    // Counted before any pack file is skipped below, so it matches the program's entry limit.
    survey.file_count = names.size();

    for (const auto& name : names) {
        LibraryEntry entry;
        entry.file_name = name;
        // bytes stays 0 when the attributes cannot be read.
        if (const auto attributes = pack::own_attributes(library.directory() / name))
            entry.bytes = attributes->size;
        const auto extension = extension_of(name);
        const std::string stem(stem_of(name));
        if (extension == "json") {
            auto loaded = pack::load_pack(library, stem);
            // The message explains the first cause that applies: the catalogue's own load error,
            // then the listing's error, else the listing simply lacked this id.
            if (loaded && listed_ids.contains(stem)) {
                entry.kind = LibraryEntryKind::ListedPack;
                entry.pack = std::move(*loaded);
            } else {
                entry.kind = LibraryEntryKind::UnlistedCatalogue;
                if (!loaded)
                    entry.message = loaded.error();
                else if (!survey.listing)
                    entry.message = survey.listing.error();
                else
                    entry.message = "Katalogfilen ble endret mens biblioteket ble lest.";
            }
        } else if (extension == "mbtiles") {
            // Example: "oslo.mbtiles" beside "oslo.json" gets no entry, since the catalogue's
            // entry stands for it; without "oslo.json" it is reported.
            if (!names.contains(stem + ".json")) {
                entry.kind = LibraryEntryKind::PackWithoutCatalogue;
                entry.message = "Ingen katalogfil hører til denne kartpakken, så programmet viser den ikke. Den slettes ved neste import eller oppstart.";
            } else {
                continue;
            }
        } else if (extension == "pending") {
            entry.kind = LibraryEntryKind::Pending;
            entry.message = "Rester etter en import som ble avbrutt; programmet bruker dem ikke og sletter dem ved neste import eller oppstart.";
        } else {
            // Such entries keep the default kind Other.
            entry.message = "Programmet bruker ikke denne filen, men den teller med i grensen på "
                + std::to_string(pack::max_library_entries) + " filer.";
        }
        survey.entries.push_back(std::move(entry));
    }
    return survey;
}

}
