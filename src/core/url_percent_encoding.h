#pragma once

#include <string>
#include <string_view>

namespace skarvel::url_detail {

// The percent-encode sets of the URL Standard, each a superset of the one before it (except
// `special_query`, which only adds the apostrophe to `query`). Every byte above 0x7E belongs to
// every set.
enum class EncodeSet {
    C0Control,
    Fragment,
    Query,
    SpecialQuery,
    Path,
    Userinfo,
    Component,
    FormUrlencoded,
};

bool in_encode_set(EncodeSet set, unsigned char byte);

// Appends the UTF-8 bytes of `code_point`, each byte in `set` written as "%XX" (upper-case hex).
void append_percent_encoded(std::string& out, char32_t code_point, EncodeSet set);

// Appends `bytes`, each byte in `set` as "%XX"; with `space_as_plus` a space becomes "+".
void append_percent_encoded_bytes(std::string& out, std::string_view bytes, EncodeSet set,
    bool space_as_plus = false);

// Replaces every "%" followed by two hex digits by the byte they name; other bytes, and a "%"
// without two hex digits, stay as they are. The result is bytes, not necessarily UTF-8.
std::string percent_decode(std::string_view text);

}
