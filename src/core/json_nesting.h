#pragma once

#include <cstddef>
#include <string_view>

namespace skarvel {

// Whether JSON text opens more than `max_depth` arrays or objects inside each other, counted in
// one flat pass that skips over strings (with their escapes). Meant to run before a JSON reader
// or any recursive walk ever sees the text; it does not check that the text is JSON. Pure; any
// thread.
bool json_nesting_exceeds(std::string_view text, std::size_t max_depth);

}
