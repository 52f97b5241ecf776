#pragma once

#include <filesystem>
#include <string_view>

namespace skarvel {

// Whether the file name ends in "." and `extension`, in any letter case (ASCII letters only).
// `extension` is lower case, without the dot. A name that is only a dot and the extension
// (".gpx") has none: it is a hidden file's name.
bool has_extension(const std::filesystem::path& file, std::string_view extension);

}
