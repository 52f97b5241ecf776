/*
 * Recognises service-origin URLs by scanning the text instead of parsing it. Bytes the URL
 * Standard would rewrite are refused first. Then scheme, authority, host and port are split off
 * and compared, and the path is returned as a view into the caller's text. Service URLs are also
 * built here from the configured host and port.
 */
#include "page_bridge/service_origin.h"

#include "core/build_config.h"

#include <charconv>

namespace skarvel::page_bridge {

namespace {

// Only `a` is folded, so `lower` must already be lower case; non-letters compare exactly.
bool is_ascii_alpha_equal(char a, char lower)
{
    if (a >= 'A' && a <= 'Z')
        a = static_cast<char>(a - 'A' + 'a');
    return a == lower;
}

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_ascii_alpha_equal(text[i], lower[i]))
            return false;
    }
    return true;
}

// Bytes the URL Standard would strip, reinterpret or percent-encode before parsing.
bool needs_repair(unsigned char byte)
{
    // Covers space, every C0 control, DEL and backslash; for example, a tab anywhere in the URL
    // refuses it.
    return byte <= 0x20 || byte == 0x7F || byte == '\\';
}

std::optional<std::uint16_t> effective_port(std::string_view digits)
{
    // No written port means https's default, 443.
    if (digits.empty())
        return 443;
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars takes no sign and stops at the first non-digit, so "44x" fails the end check and
    // "+443" fails with an error. Values above 65535 are refused rather than truncated, while
    // leading zeros pass, so "0443" reads as 443.
    if (error != std::errc{} || end != digits.data() + digits.size() || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}

ServiceOrigin ServiceOrigin::from_build_config()
{
    return ServiceOrigin{std::string(build_config::service_host), build_config::service_port};
}

std::string ServiceOrigin::url(std::string_view path_and_query) const
{
    std::string text = "https://" + host;
    if (port != 443)
        text += ":" + std::to_string(port);
    text += path_and_query;
    return text;
}

std::optional<std::string_view> service_url_path(std::string_view url, const ServiceOrigin& origin)
{
    for (char c : url) {
        if (needs_repair(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size() || !equals_ignoring_ascii_case(url.substr(0, scheme.size()), scheme))
        return std::nullopt;
    std::string_view rest = url.substr(scheme.size());

    // The authority ends at the first slash, "?" or "#". With none of them, the whole rest is
    // authority and `after` is empty.
    std::size_t authority_end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authority_end);
    std::string_view after = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
    // Any "@" means user info, which is refused outright rather than split off.
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;

    // Splits at the first colon. Bracketed hosts are refused below, so a colon can only begin the
    // port.
    std::size_t colon = authority.find(':');
    std::string_view host = authority.substr(0, colon);
    std::string_view port_digits = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon + 1);
    for (char c : host) {
        auto byte = static_cast<unsigned char>(c);
        // Non-ASCII bytes, percent signs and brackets are refused, so hosts that would need IDNA,
        // percent-decoding or IPv6 parsing never match.
        if (byte >= 0x80 || c == '%' || c == '[' || c == ']')
            return std::nullopt;
    }
    // A match requires the origin's host to be lower case, since only the URL side is folded.
    if (!equals_ignoring_ascii_case(host, origin.host))
        return std::nullopt;
    auto port = effective_port(port_digits);
    // An explicit ":443", no port, and a bare trailing colon ("host:") all read as 443 and match
    // alike.
    if (!port || *port != origin.port)
        return std::nullopt;

    std::string_view path = after.substr(0, after.find_first_of("?#"));
    if (path.empty())
        return std::string_view("/");
    return path;
}

}
