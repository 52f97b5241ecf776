/*
 * Saves a library backup to a path the user chose: the content must pass library_backup_fault
 * again, the target must end in .json, and replace_file does the write, whose failing step
 * message_for maps to a user message.
 */
#include "backup/save_library_backup.h"

#include "backup/check_library_backup.h"
#include "core/file_extension.h"
#include "core/replace_file.h"

#include <string>

namespace skarvel::backup {

namespace {

// Each ReplaceFailure step has its own text except NoTemporaryName, which shares
// backup_interrupted; the return after the switch covers a value outside the listed enumerators.
std::string_view message_for(ReplaceFailure failure)
{
    switch (failure) {
    case ReplaceFailure::NoDirectory:
        return "Ugyldig sted for sikkerhetskopien.";
    case ReplaceFailure::NoTemporaryName:
        return backup_interrupted;
    case ReplaceFailure::CannotCreate:
        return "Sikkerhetskopien kunne ikke lagres på det valgte stedet.";
    case ReplaceFailure::CannotWrite:
        return "Sikkerhetskopien kunne ikke lagres. Kontroller ledig plass.";
    case ReplaceFailure::CannotReplace:
        return "Sikkerhetskopien kunne ikke lagres. Den eksisterende filen er beholdt.";
    case ReplaceFailure::NotConfirmed:
        return "Sikkerhetskopien ble skrevet, men lagringen kunne ikke bekreftes. Prøv igjen.";
    }
    return backup_interrupted;
}

}

Result<void> save_library_backup(const std::filesystem::path& target, std::string_view content)
{
    // Repeats the check run before the dialog, so content reaches disk only after passing it here
    // too.
    if (const auto fault = library_backup_fault(content))
        return failure(std::string(*fault));
    if (!has_extension(target, "json"))
        return failure("Velg et filnavn som slutter med .json.");
    // Only the failing step picks the message; the OS error inside the ReplaceError is not used,
    // unlike the library document's messages.
    if (auto replaced = replace_file(target, content, "skarvel-backup"); !replaced)
        return failure(std::string(message_for(replaced.error().step)));
    return {};
}

}
