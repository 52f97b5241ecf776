#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skarvel::gpx {

inline constexpr std::size_t max_proposed_name_characters = 80;

// The file name the save dialog proposes for an export the page calls `name` (any text):
// a final lower-case ".gpx" is removed; letters and digits of any script, the space, "-" and "_"
// are kept, up to 80 of them, and everything else is dropped (so are bytes that are not UTF-8);
// white space is trimmed at both ends. Answers "Skarvel-" + that + ".gpx", or "Skarvel-tur.gpx"
// when nothing is left. Pure; any thread.
std::string proposed_gpx_file_name(std::string_view name);

}
