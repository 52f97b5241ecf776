/*
 * Derives a parsed Url's text forms: the path, the full serialisation and the origin. It also
 * holds the scheme defaults these rely on and the one change a Url allows, replacing its query.
 */
#include "core/url.h"

namespace skarvel {

namespace {

// Appends piece by piece: g++ 12 reports false -Wrestrict overlaps for `":" + std::string` at -O2
// and above.
void append_port(std::string& out, std::optional<std::uint16_t> port)
{
    if (!port)
        return;
    out += ':';
    out += std::to_string(*port);
}

}

std::optional<std::uint16_t> default_port_of(std::string_view scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return std::nullopt;
}

bool is_special_scheme(std::string_view scheme)
{
    // file is special although it has no default port; every other special scheme is recognised by
    // having one.
    return scheme == "file" || default_port_of(scheme).has_value();
}

bool Url::is_special() const
{
    return is_special_scheme(scheme_);
}

std::optional<std::uint16_t> Url::port_or_default() const
{
    return port_ ? port_ : default_port_of(scheme_);
}

std::string Url::path() const
{
    if (const auto* opaque = std::get_if<std::string>(&path_))
        return *opaque;
    std::string out;
    // Each segment gets a leading slash: {"a", "b"} gives "/a/b", {""} gives "/" and no segments
    // give "".
    for (const std::string& segment : std::get<std::vector<std::string>>(path_)) {
        out.push_back('/');
        out += segment;
    }
    return out;
}

std::string Url::href() const
{
    std::string out = scheme_;
    out += ':';
    if (host_) {
        out += "//";
        // The userinfo and its "@" appear only when one of the two is set, and the ":" appears
        // only with a password.
        if (!username_.empty() || !password_.empty()) {
            out += username_;
            if (!password_.empty()) {
                out += ':';
                out += password_;
            }
            out.push_back('@');
        }
        out += host_->serialized;
        append_port(out, port_);
    }
    // Without a host, a path starting with an empty segment would read back as "//host"; the
    // "/." keeps it a path.
    if (!host_ && !has_opaque_path()) {
        const auto& segments = std::get<std::vector<std::string>>(path_);
        // For segments {"", "x"} the path reads "//x", so "/." goes in front of it: "s:/.//x".
        if (segments.size() > 1 && segments.front().empty())
            out += "/.";
    }
    out += path();
    if (query_) {
        out += '?';
        out += *query_;
    }
    if (fragment_) {
        out += '#';
        out += *fragment_;
    }
    return out;
}

std::string Url::origin() const
{
    if (scheme_ == "blob") {
        // A blob URL's path holds another URL, and only an http or https one lends its origin.
        std::expected<Url, UrlParseError> inner = Url::parse(path());
        if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https"))
            return inner->origin();
        return "null";
    }
    if (scheme_ == "http" || scheme_ == "https" || scheme_ == "ws" || scheme_ == "wss" || scheme_ == "ftp") {
        std::string out = scheme_;
        out += "://";
        out += host_->serialized;
        append_port(out, port_);
        return out;
    }
    return "null";
}

void Url::set_form_query(std::span<const FormField> fields)
{
    // No fields remove the query altogether rather than leave a bare "?".
    if (fields.empty())
        query_.reset();
    else
        query_ = serialize_form_urlencoded(fields);
}

}
