#include "links/callback_link.h"

#include "core/form_urlencoded.h"
#include "core/unicode_text.h"
#include "core/utf8.h"

#include <algorithm>
#include <vector>

namespace skarvel::links {

namespace {

// Controls including the space (U+0000–U+0020, U+007F–U+009F) and Unicode white space.
bool is_control_or_white_space(char32_t c)
{
    return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || is_unicode_white_space(c);
}

// Also false for text that is not UTF-8 at all: it cannot be a link.
bool free_of_control_and_white_space(std::string_view text)
{
    std::optional<std::u32string> code_points = decode_utf8_strict(text);
    return code_points && std::ranges::none_of(*code_points, is_control_or_white_space);
}

// The user-info of an authority would make the parser read the host from after the "@"; a
// callback link never has one, so any "@" before the path is refused before parsing.
bool authority_free_of_at_sign(std::string_view text)
{
    std::size_t separator = text.find("://");
    if (separator == std::string_view::npos)
        return false;
    std::string_view authority = text.substr(separator + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    return authority.find('@') == std::string_view::npos;
}

bool is_callback_page_link(const Url& url)
{
    return url.scheme() == "skarvel" && url.host() && url.host()->serialized == "auth" && !url.has_opaque_path()
        && url.path() == "/callback" && !url.port() && url.username().empty() && url.password().empty()
        && !url.fragment();
}

struct CallbackFields {
    std::optional<std::string> code;
    std::optional<std::string> next;
};

// The link's `code` and `next`, or none when the query has any other key or either key twice.
std::optional<CallbackFields> callback_fields(const Url& link)
{
    CallbackFields fields;
    for (FormField& field : parse_form_urlencoded(link.query().value_or(""))) {
        std::optional<std::string>* slot = field.name == "code" ? &fields.code
            : field.name == "next"                              ? &fields.next
                                                                : nullptr;
        if (!slot || slot->has_value())
            return std::nullopt;
        *slot = std::move(field.value);
    }
    return fields;
}

bool is_acceptable_code(const std::optional<std::string>& code)
{
    return code && !code->empty() && code->size() <= max_callback_code_bytes
        && std::ranges::all_of(*code, [](char c) { return c >= 0x21 && c <= 0x7E; });
}

bool is_acceptable_next(const std::optional<std::string>& next)
{
    return next && !next->empty() && next->size() <= max_callback_next_bytes && next->starts_with('/')
        && !next->starts_with("//") && next->find('\\') == std::string::npos
        && std::ranges::none_of(decode_utf8_lossy(*next), is_control_or_white_space);
}

// The page the service returns to must be one the program opens for the desktop: the first
// `__skarvel_desktop` pair decides, and a second one refuses.
bool marks_desktop_return(const Url& destination)
{
    std::optional<std::string> marker;
    for (const FormField& field : parse_form_urlencoded(destination.query().value_or(""))) {
        if (field.name != "__skarvel_desktop")
            continue;
        if (marker)
            return false;
        marker = field.value;
    }
    return marker == "1";
}

}

std::optional<Url> accept_callback_link(std::string_view text, const ServiceOrigin& service)
{
    if (text.size() > max_callback_link_bytes || !free_of_control_and_white_space(text)
        || !authority_free_of_at_sign(text))
        return std::nullopt;

    std::expected<Url, UrlParseError> link = Url::parse(text);
    if (!link || !is_callback_page_link(*link))
        return std::nullopt;

    std::optional<CallbackFields> fields = callback_fields(*link);
    if (!fields || !is_acceptable_code(fields->code) || !is_acceptable_next(fields->next))
        return std::nullopt;

    std::optional<Url> root = service_root(service);
    if (!root)
        return std::nullopt;
    std::expected<Url, UrlParseError> destination = Url::parse(*fields->next, *root);
    if (!destination || !is_service_url(*destination, service) || !marks_desktop_return(*destination))
        return std::nullopt;

    std::expected<Url, UrlParseError> callback = Url::parse("auth/callback", *root);
    if (!callback)
        return std::nullopt;
    const FormField query[] = { { "code", *fields->code }, { "next", *fields->next } };
    callback->set_form_query(query);
    return *callback;
}

}
