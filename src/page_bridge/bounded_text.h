#pragma once

#include <cstddef>
#include <string_view>

namespace skarvel::page_bridge {

// A text of at most `max_characters`: well-formed UTF-8, not empty and not only white space,
// at most `max_characters` Unicode scalar values counted on the untrimmed text, and no C0/C1
// control character or DEL anywhere.
bool is_bounded_text(std::string_view text, std::size_t max_characters);

}
