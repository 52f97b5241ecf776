/*
 * Parses and builds form-urlencoded text. Parsing splits on "&" and then at the first "=",
 * decoding each side; serialising percent-encodes each name and value and joins the pairs.
 */
#include "core/form_urlencoded.h"

#include "core/url_percent_encoding.h"
#include "core/utf8.h"

#include <algorithm>

namespace skarvel {

namespace {

std::string decode_component(std::string_view text)
{
    std::string spaced(text);
    std::ranges::replace(spaced, '+', ' ');
    // "+" becomes a space before percent-decoding, so "%2B" still decodes to a literal "+". The
    // lossy UTF-8 round trip replaces invalid bytes.
    return encode_utf8(decode_utf8_lossy(url_detail::percent_decode(spaced)));
}

}

std::vector<FormField> parse_form_urlencoded(std::string_view input)
{
    std::vector<FormField> fields;
    while (!input.empty()) {
        std::size_t ampersand = input.find('&');
        std::string_view piece = input.substr(0, ampersand);
        input.remove_prefix(ampersand == std::string_view::npos ? input.size() : ampersand + 1);
        if (piece.empty())
            continue;
        std::size_t equals = piece.find('=');
        std::string_view name = piece.substr(0, equals);
        // Only the first "=" splits: "a=b=c" gives name "a" and value "b=c".
        std::string_view value = equals == std::string_view::npos ? std::string_view {} : piece.substr(equals + 1);
        fields.push_back({ decode_component(name), decode_component(value) });
    }
    return fields;
}

std::string serialize_form_urlencoded(std::span<const FormField> fields)
{
    using url_detail::EncodeSet;
    std::string out;
    for (const FormField& field : fields) {
        if (!out.empty())
            out.push_back('&');
        url_detail::append_percent_encoded_bytes(out, field.name, EncodeSet::FormUrlencoded, true);
        out.push_back('=');
        url_detail::append_percent_encoded_bytes(out, field.value, EncodeSet::FormUrlencoded, true);
    }
    return out;
}

}
