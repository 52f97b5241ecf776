#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace skarvel::gpx {

inline constexpr std::size_t max_gpx_export_bytes = 4'194'304;
inline constexpr std::size_t max_gpx_export_depth = 32;

// Checks that `content` is a small, self-contained, well-formed GPX export: at most 4 MiB with no
// U+0000, well-formed XML with exactly one root element named "gpx" (as written, no prefix), no
// document type declaration, no processing instruction besides the XML declaration, no
// references beyond the five predefined entities and valid character references, nothing but
// white space and comments outside the root, and elements nested at most 32 deep (the root
// counting as 1).
//
// Answers nothing when the document passes, else the Norwegian message of the first rule it
// breaks, reading the document once from the start. Pure; any thread. Memory beyond `content`
// is bounded by the depth limit and the attribute count of the largest tag.
std::optional<std::string_view> gpx_document_fault(std::string_view content);

}
