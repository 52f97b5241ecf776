/*
 * Runs the library backup checks in the order the header lists, the cheap byte checks before the
 * JSON parse, and answers the message of the first one that fails.
 */
#include "backup/check_library_backup.h"

#include "core/json_nesting.h"
#include "core/unicode_text.h"

#include <nlohmann/json.hpp>

namespace skarvel::backup {

std::optional<std::string_view> library_backup_fault(std::string_view content)
{
    if (content.size() > max_library_backup_bytes)
        return "Sikkerhetskopien er for stor til å lagres.";
    if (!is_valid_utf8(content))
        return "Sikkerhetskopien er ikke gyldig tekst.";
    // The JSON reader would skip a byte order mark; JSON text has none.
    if (content.starts_with("\xEF\xBB\xBF") || json_nesting_exceeds(content, max_library_backup_depth))
        return "Sikkerhetskopien er ikke gyldig JSON.";
    // Reached only after the depth check, so the parser never builds a tree nested deeper than the
    // limit; exceptions off make bad text a discarded value, and comments off make commented text
    // invalid.
    const auto parsed = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/false);
    if (parsed.is_discarded())
        return "Sikkerhetskopien er ikke gyldig JSON.";
    // Both lookups answer end() for anything that is not an object, so an array or string root
    // gets the same message as a wrong type.
    const auto type = parsed.is_object() ? parsed.find("type") : parsed.end();
    const auto library = parsed.is_object() ? parsed.find("library") : parsed.end();
    if (!parsed.is_object() || type == parsed.end() || !type->is_string() || type->get_ref<const std::string&>() != library_backup_type
        || library == parsed.end() || !library->is_object())
        return "Innholdet er ikke en sikkerhetskopi av biblioteket.";
    return std::nullopt;
}

}
