#pragma once

#include <jsc/jsc.h>

#include <cstddef>
#include <optional>
#include <string>

namespace skarvel::gtk {

// The UTF-8 text of a script-message value that is a JavaScript string of at most `max_units`
// UTF-16 code units; none for any other value and for longer strings. The length is asked of the
// engine first, so an oversized string is refused without being converted or copied. Main thread.
std::optional<std::string> bounded_js_string(JSCValue* value, std::size_t max_units);

}
