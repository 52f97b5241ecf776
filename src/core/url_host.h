#pragma once

#include "core/url_parse_error.h"

#include <expected>
#include <string>
#include <string_view>

namespace skarvel {

enum class UrlHostKind {
    // An ASCII domain, lower-cased (special schemes only).
    Domain,
    Ipv4,
    // Serialised in square brackets.
    Ipv6,
    // The host of a non-special scheme: kept as written, case included, with C0 controls and
    // non-ASCII percent-encoded.
    Opaque,
    // The empty host ("file:///", "sc:///"): present, but without text.
    Empty,
};

struct UrlHost {
    UrlHostKind kind;
    // The host as it appears in the URL's text: "example.org", "10.0.0.1", "[::1]", "".
    std::string serialized;

    bool operator==(const UrlHost&) const = default;
};

namespace url_detail {

// The URL Standard's host parser. `input` holds code points, percent-escapes not yet decoded.
// `is_opaque` is true for hosts of non-special schemes. An empty `input` is only valid opaque.
std::expected<UrlHost, UrlParseError> parse_host(std::u32string_view input, bool is_opaque);

}

}
