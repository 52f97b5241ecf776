#pragma once

#include "core/form_urlencoded.h"
#include "core/url_host.h"
#include "core/url_parse_error.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace skarvel {

// A URL as the URL Standard's basic URL parser produces it, for every scheme: the special
// schemes (http, https, ws, wss, ftp, file) with their hosts, default ports and path rules, and
// any other scheme with an opaque host or an opaque path ("about:blank", "mailto:…").
//
// What the parser leaves out: domains that need IDNA mapping (any character outside ASCII) are
// refused with `UrlParseError::InternationalDomain`, and "xn--" labels are taken as written
// (lower-cased) without checking their Punycode. Input that is not well-formed UTF-8 is refused
// with `UrlParseError::NotUtf8`. Only the parser is provided, not the setters of the URL
// Standard's state overrides.
//
// Values are immutable apart from `set_form_query`, so every Url is one the parser could give.
class Url {
public:
    // Parses `input` as an absolute URL. Any thread.
    static std::expected<Url, UrlParseError> parse(std::string_view input);
    // Parses `input` as a URL reference resolved against `base` ("/kart", "?q", "../a", or an
    // absolute URL, which ignores the base). Any thread.
    static std::expected<Url, UrlParseError> parse(std::string_view input, const Url& base);

    // Lower case, without the ":".
    const std::string& scheme() const { return scheme_; }
    bool is_special() const;
    // Percent-encoded; empty when absent.
    const std::string& username() const { return username_; }
    const std::string& password() const { return password_; }
    // None for URLs without a host ("mailto:a@b", "about:blank").
    const std::optional<UrlHost>& host() const { return host_; }
    // The port written in the URL; none when absent or when it is the scheme's default port.
    std::optional<std::uint16_t> port() const { return port_; }
    // `port()`, else the default port of a special scheme (80 for http, 443 for https, …).
    std::optional<std::uint16_t> port_or_default() const;
    bool has_opaque_path() const { return std::holds_alternative<std::string>(path_); }
    // The path as it appears in the URL's text: "/a/b", "" or the opaque path "blank".
    std::string path() const;
    // Without the "?"; none when the URL has no "?", empty for a bare "?".
    const std::optional<std::string>& query() const { return query_; }
    // Without the "#"; none when the URL has no "#", empty for a bare "#".
    const std::optional<std::string>& fragment() const { return fragment_; }

    // The URL's serialisation, which parses back to an equal URL.
    std::string href() const;
    // The ASCII serialisation of the URL's origin: "https://host[:port]" for http, https, ws,
    // wss and ftp, the origin of the inner URL for blob, "null" for everything else.
    std::string origin() const;

    // Replaces the query by `fields` encoded as application/x-www-form-urlencoded; no fields
    // leave the URL without a query.
    void set_form_query(std::span<const FormField> fields);

    bool operator==(const Url&) const = default;

private:
    friend class UrlParser;
    Url() = default;

    std::string scheme_;
    std::string username_;
    std::string password_;
    std::optional<UrlHost> host_;
    std::optional<std::uint16_t> port_;
    // An opaque path, or the path's segments (each percent-encoded, without slashes).
    std::variant<std::string, std::vector<std::string>> path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// The default port of a special scheme; none for file and for non-special schemes.
std::optional<std::uint16_t> default_port_of(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

}
