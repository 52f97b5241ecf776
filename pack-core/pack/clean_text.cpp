/*
 * Makes metadata text fit for display: control characters are dropped, at most `character_limit`
 * of the others are kept, and the result is trimmed.
 */
#include "pack/clean_text.h"

#include "core/unicode_text.h"

namespace skarvel::pack {

std::string clean_text(std::string_view text, std::size_t character_limit)
{
    std::string kept;
    kept.reserve(text.size());
    std::size_t kept_count = 0;
    std::size_t position = 0;
    while (kept_count < character_limit && position < text.size()) {
        const std::size_t start = position;
        const auto character = next_scalar_value(text, position);
        // A malformed sequence ends the scan, and the characters before it are still kept.
        if (!character)
            break;
        const bool control = *character < 0x20 || (*character >= 0x7F && *character <= 0x9F);
        // Dropped control characters do not count toward the limit.
        if (control)
            continue;
        kept.append(text.substr(start, position - start));
        ++kept_count;
    }
    // Trimming comes after the limit is applied, so leading white space uses up part of the limit.
    return std::string(trim_unicode_white_space(kept));
}

}
