#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace skarvel::web {

// One file of the offline workspace page, compiled into the program.
struct Asset {
    // A MIME type, with "; charset=utf-8" for text.
    std::string_view content_type;
    // The file's bytes; they live as long as the program.
    std::span<const unsigned char> bytes;
};

// The page file at `path`, an absolute path from the page's root such as "/index.html" or
// "/assets/index-3f2a.js". Matching is exact and case-sensitive: no query, no fragment, no
// percent-decoding, no "/" to "/index.html" mapping; the caller reduces a request to its path.
// Returns nothing for any other path. Any thread may call it.
[[nodiscard]] std::optional<Asset> find_asset(std::string_view path);

}
