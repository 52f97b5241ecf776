#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace skarvel::packtool {

// `text` made safe to print: control characters (which a hostile file could use to move the
// cursor or change a terminal's settings) shown as \xHH, and bytes that are not UTF-8 as U+FFFD.
std::string printable(std::string_view text);

// `text` as a shell would need it typed: unchanged when it holds only letters, digits and
// "/._-+,:@", else in single quotes. Made printable too.
std::string shell_word(std::string_view text);

// An integer with spaces between groups of three digits, the Norwegian way: 1 000 000.
std::string grouped(std::uint64_t number);

// A size for people: "812 byte", "3,4 MB", "1,2 GB" (decimal units, one decimal).
std::string human_size(std::uint64_t bytes);

}
