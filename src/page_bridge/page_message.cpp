#include "page_bridge/page_message.h"

#include "core/unicode_text.h"

namespace skarvel::page_bridge {

namespace {

bool is_acceptable_source(std::string_view source_url, const links::ServiceOrigin& origin)
{
    bool clean = for_each_scalar(source_url, [](char32_t scalar) { return !is_control_character(scalar); });
    if (!clean)
        return false;
    return links::is_service_url(source_url, origin);
}

}

std::optional<Envelope> accept_page_message(
    std::string_view source_url, std::optional<std::string_view> body, const links::ServiceOrigin& origin)
{
    // Any UTF-8 text is at least as long in bytes as in UTF-16 code units, so the byte bounds
    // also hold the code-unit bounds.
    if (!body || body->size() > max_message_bytes || source_url.size() > max_source_url_bytes)
        return std::nullopt;
    if (!is_acceptable_source(source_url, origin) || !is_valid_utf8(*body))
        return std::nullopt;
    return parse_runtime_envelope(*body);
}

}
