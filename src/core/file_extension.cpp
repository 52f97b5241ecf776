/*
 * Compares a path's extension to a lower-case one, lowering only ASCII capitals in the path, so
 * "Track.GPX" matches "gpx".
 */
#include "core/file_extension.h"

#include <algorithm>
#include <string>

namespace skarvel {

bool has_extension(const std::filesystem::path& file, std::string_view extension)
{
    const std::string found = file.extension().string();
    return found.size() == extension.size() + 1 && found[0] == '.'
        && std::ranges::equal(std::string_view(found).substr(1), extension,
            [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

}
