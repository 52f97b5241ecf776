/*
 * Measures bracket depth in JSON text without parsing it. Brackets inside strings, and escaped
 * quotes, are skipped, and the scan stops at the first level beyond max_depth.
 */
#include "core/json_nesting.h"

namespace skarvel {

bool json_nesting_exceeds(std::string_view text, std::size_t max_depth)
{
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            break;
        case '[':
        case '{':
            if (++depth > max_depth)
                return true;
            break;
        case ']':
        case '}':
            // Unmatched closers never take depth below zero: "]]{" reaches depth 1.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

}
