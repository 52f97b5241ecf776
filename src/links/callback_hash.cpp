/*
 * Copies the URL text, appends one 0xFF byte and hashes the result with SipHash-1-3.
 */
#include "links/callback_hash.h"

#include "core/siphash.h"

#include <string>

namespace skarvel::links {

std::uint64_t callback_hash(std::string_view callback_url_text)
{
    std::string bytes(callback_url_text);
    bytes.push_back('\xFF');
    return siphash_1_3(bytes);
}

}
