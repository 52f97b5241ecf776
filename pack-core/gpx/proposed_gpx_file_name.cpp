/*
 * Turns any page-given name into a proposed file name: a .gpx suffix is stripped, allowed
 * characters are kept as whole UTF-8 sequences, and spaces are trimmed.
 */
#include "gpx/proposed_gpx_file_name.h"

#include "gpx/unicode_alphanumeric.h"
#include "gpx/xml_characters.h"

namespace skarvel::gpx {

std::string proposed_gpx_file_name(std::string_view name)
{
    if (name.ends_with(".gpx"))
        name.remove_suffix(4);

    std::string kept;
    std::size_t kept_characters = 0;
    // The limit counts kept characters, so dropped ones do not use it up, but leading spaces do,
    // since trimming comes after.
    for (std::size_t at = 0; at < name.size() && kept_characters < max_proposed_name_characters;) {
        const Utf8Char c = decode_utf8(name, at);
        // A zero length marks bytes that are not UTF-8; they are skipped one byte at a time.
        if (c.length == 0) {
            ++at;
            continue;
        }
        if (c.value == ' ' || c.value == '-' || c.value == '_' || is_unicode_alphanumeric(c.value)) {
            kept.append(name.substr(at, c.length));
            ++kept_characters;
        }
        at += c.length;
    }

    // Spaces are the only white space that can be kept.
    const std::size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos)
        return "Skarvel-tur.gpx";
    const std::size_t last = kept.find_last_not_of(' ');
    // E.g. "  Tur 1.gpx" loses ".gpx", keeps "  Tur 1", trims to "Tur 1" and gives "Skarvel-Tur
    // 1.gpx".
    return "Skarvel-" + kept.substr(first, last - first + 1) + ".gpx";
}

}
