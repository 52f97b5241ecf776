/*
 * Checks a pack id by length and position: 36 characters, '-' at indexes 8, 13, 18 and 23, and
 * only 0-9 or a-f elsewhere, so upper-case hex is refused.
 */
#include "pack/pack_id.h"

namespace skarvel::pack {

bool is_canonical_pack_id(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}
