#pragma once

#include <cstddef>
#include <string_view>

namespace skarvel::gpx {

// One character read from UTF-8 text. `length` is the number of bytes it took; 0 means the bytes
// at that place are no well-formed UTF-8 (truncated, overlong, a surrogate or above U+10FFFF).
struct Utf8Char {
    char32_t value;
    std::size_t length;
};

// Reads the character that starts at `text[at]`; `at` must be inside `text`.
Utf8Char decode_utf8(std::string_view text, std::size_t at);

// True when `text` is well-formed UTF-8 and every character is one XML 1.0 allows in a document
// (tab, line feed, carriage return, U+0020–U+D7FF, U+E000–U+FFFD, U+10000–U+10FFFF).
bool is_xml_text(std::string_view text);

bool is_xml_char(char32_t c);

// XML white space: space, tab, line feed, carriage return.
bool is_xml_space(char32_t c);

bool is_xml_name_start_char(char32_t c);
bool is_xml_name_char(char32_t c);

// Length in bytes of the XML name at the start of `text`; 0 when `text` does not start with one.
std::size_t xml_name_length(std::string_view text);

}
