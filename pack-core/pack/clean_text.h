#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skarvel::pack {

// Display text from a pack's metadata: drops the control characters U+0000–U+001F and
// U+007F–U+009F, keeps at most `character_limit` of the remaining characters, then trims
// Unicode white space at both ends (so the result may be shorter than the limit, or empty).
// Requires valid UTF-8.
std::string clean_text(std::string_view text, std::size_t character_limit);

}
