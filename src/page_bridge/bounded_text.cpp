/*
 * Walks the text's scalars once and stops at the first control character or at the scalar past the
 * limit. It also remembers whether any scalar was not white space, so an empty text fails for
 * lacking a visible one.
 */
#include "page_bridge/bounded_text.h"

#include "core/unicode_text.h"

namespace skarvel::page_bridge {

bool is_bounded_text(std::string_view text, std::size_t max_characters)
{
    std::size_t characters = 0;
    bool has_visible = false;
    bool acceptable = for_each_scalar(text, [&](char32_t scalar) {
        if (is_control_character(scalar) || ++characters > max_characters)
            return false;
        has_visible = has_visible || !is_unicode_white_space(scalar);
        return true;
    });
    return acceptable && has_visible;
}

}
