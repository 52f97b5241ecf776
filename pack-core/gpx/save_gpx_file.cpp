/*
 * Saves a GPX export: the content must pass check_gpx again, the target's extension must be gpx,
 * and replace_file writes it, whose failing step maps to a GPX message.
 */
#include "gpx/save_gpx_file.h"

#include "core/file_extension.h"
#include "core/replace_file.h"
#include "gpx/check_gpx.h"

#include <string>

namespace skarvel::gpx {

namespace {

constexpr std::string_view wrong_extension = "Velg et filnavn som slutter med .gpx.";

// NoTemporaryName reuses gpx_export_interrupted; the return after the switch covers a value
// outside the enumerators.
std::string_view message_for(ReplaceFailure failure)
{
    switch (failure) {
    case ReplaceFailure::NoDirectory:
        return "Ugyldig sted for GPX-eksporten.";
    case ReplaceFailure::NoTemporaryName:
        return gpx_export_interrupted;
    case ReplaceFailure::CannotCreate:
        return "GPX-filen kunne ikke lagres på det valgte stedet.";
    case ReplaceFailure::CannotWrite:
        return "GPX-filen kunne ikke lagres. Kontroller ledig plass.";
    case ReplaceFailure::CannotReplace:
        return "GPX-filen kunne ikke lagres. Den eksisterende filen er beholdt.";
    case ReplaceFailure::NotConfirmed:
        return "GPX-filen ble skrevet, men lagringen kunne ikke bekreftes. Prøv igjen.";
    }
    return gpx_export_interrupted;
}

}

Result<void> save_gpx_file(const std::filesystem::path& target, std::string_view content)
{
    // Only the content check matters here: TRY passes its message on, and the file name proposed
    // for "tur" goes unused.
    TRY(check_gpx("tur", content));
    if (!has_extension(target, "gpx"))
        return failure(std::string(wrong_extension));
    // Temporaries go into the target's directory as ".skarvel-export-" files; only the failing
    // step, not the OS error, picks the message.
    if (auto replaced = replace_file(target, content, "skarvel-export"); !replaced)
        return failure(std::string(message_for(replaced.error().step)));
    return {};
}

}
