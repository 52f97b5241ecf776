/*
 * Runs one import from start to end. `import_file` takes the library's import lock, clears what
 * killed imports left, and refuses a full library. It then checks the chosen file and hands the
 * copy, conversion and placement to `copy_and_commit` under a fresh identifier. Two guards tie the
 * attempt's end to its outcome, also on an exception: `AttemptCleanup` deletes the attempt's four
 * files unless told it succeeded, and `ProgressReset` sets the progress back to idle.
 */
#include "pack/import_file.h"

#include "core/uuid.h"
#include "pack/chosen_file_check.h"
#include "pack/import_paths.h"
#include "pack/library_leftovers.h"
#include "pack/list_library.h"
#include "pack/load_pack.h"
#include "pack/pack_json.h"
#include "core/unicode_text.h"

#include <string>
#include <string_view>

namespace skarvel::pack {

namespace {

// Removes every file of the attempt unless the attempt succeeded, also when it ends by an
// exception.
class AttemptCleanup {
public:
    explicit AttemptCleanup(const ImportPaths& paths)
        : paths_(paths)
    {
    }
    AttemptCleanup(const AttemptCleanup&) = delete;
    ~AttemptCleanup()
    {
        if (!succeeded_)
            paths_.remove_all();
    }
    void succeeded() { succeeded_ = true; }

private:
    const ImportPaths& paths_;
    bool succeeded_ = false;
};

// Sets the library's progress back to idle however the import ends.
class ProgressReset {
public:
    explicit ProgressReset(ImportProgress& progress)
        : progress_(progress)
    {
    }
    ProgressReset(const ProgressReset&) = delete;
    ~ProgressReset() { progress_.clear(); }

private:
    ImportProgress& progress_;
};

}

bool has_mbtiles_extension(const std::filesystem::path& chosen)
{
    const std::string name = chosen.filename().native();
    const std::size_t dot = name.rfind('.');
    // A name whose last dot is its first character, such as ".mbtiles", has no stem and is
    // refused.
    if (dot == std::string::npos || dot == 0 || !is_valid_utf8(name))
        return false;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    constexpr std::string_view wanted = "mbtiles";
    if (extension.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const char c = extension[i];
        // Only ASCII letters are folded, so "Kart.MBTiles" passes while non-ASCII look-alike
        // letters never match.
        const char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        if (lower != wanted[i])
            return false;
    }
    return true;
}

std::string imported_pack_json(const ImportedPack& imported)
{
    std::string json = pack_to_json(imported.pack);
    if (imported.already_in_library)
        json.insert(json.size() - 1, R"(,"alreadyImported":true)");
    return json;
}

Result<ImportedPack> import_file(LibraryState& library, const std::filesystem::path& chosen, const PackConverter& convert)
{
    const auto holder = library.import_lock().take();
    if (!holder)
        return failure("En kartimport pågår allerede. Vent til den er ferdig.");

    // What an import killed earlier left behind would otherwise stay for good.
    remove_leftovers(library);
    const auto packs = TRY(list_library(library));
    if (packs.size() >= max_library_packs)
        return failure("Kartbiblioteket er fullt (200 kartpakker).");

    const auto attributes = own_attributes(chosen);
    TRY(check_chosen_file(chosen, attributes));

    const auto id = random_uuid_v4();
    if (!id)
        return failure("Kunne ikke lagre kartpakken lokalt.");
    const auto paths = ImportPaths::for_id(library.directory(), *id);
    // Declared after the lock holder and before the reset, so on leaving the progress is cleared
    // first, then the attempt's files are removed, and the lock is released last, while no other
    // import can see those files.
    AttemptCleanup cleanup(paths);
    const ProgressReset reset(library.import_progress());
    auto imported = copy_and_commit(
        chosen, attributes->size, *id, paths, library, packs, library.import_progress(), convert);
    // A pack found in the library already is not marked, so the copy made to compare it is deleted
    // too.
    if (imported && !imported->already_in_library)
        cleanup.succeeded();
    return imported;
}

}
