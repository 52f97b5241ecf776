// The URL Standard's basic URL parser (without state overrides): a state machine over the code
// points of the input, one code point at a time, where a state may hand the current code point on
// to the next state by stepping the pointer back.

#include "core/url.h"

#include "core/url_percent_encoding.h"
#include "core/utf8.h"

namespace skarvel {

namespace {

using url_detail::EncodeSet;

// Marks a read past the last code point; it lies above U+10FFFF, so no code point from strict
// UTF-8 decoding can equal it, and each state treats it as the end of its component.
constexpr char32_t end_of_input = 0xFFFFFFFF;

// run_state dispatches on the current state; a state consumes the code point, switches state_, or
// calls step_back so that the next state reads the same code point again.
enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
};

bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
char32_t to_ascii_lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// A drive letter is exactly two characters, an ASCII letter and then ':' or '|', so "C|" counts
// but "C:/" does not.
bool is_windows_drive_letter(std::u32string_view text)
{
    return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_windows_drive_letter(std::string_view text)
{
    return text.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(text[0]))
        && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text)
{
    return is_windows_drive_letter(text) && text[1] == ':';
}

// "C:" alone and "C:/x" qualify; "C:x" does not, since the third code point must end a path
// segment.
bool starts_with_windows_drive_letter(std::u32string_view text)
{
    if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2)))
        return false;
    if (text.size() == 2)
        return true;
    char32_t third = text[2];
    return third == '/' || third == '\\' || third == '?' || third == '#';
}

// ASCII-only case folding, enough to match "%2E" against "%2e".
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (to_ascii_lower(static_cast<unsigned char>(a[i])) != to_ascii_lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Path segments are compared after percent-encoding, and '%' is not in the path set, so an escaped
// dot is still written "%2e" here and must be recognised.
bool is_single_dot_segment(std::string_view segment)
{
    return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

bool is_double_dot_segment(std::string_view segment)
{
    return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e")
        || equals_ignoring_ascii_case(segment, "%2e.") || equals_ignoring_ascii_case(segment, "%2e%2e");
}

// Leading and trailing C0 controls and spaces go, and so do tabs and newlines anywhere.
std::u32string clean_input(std::u32string_view input)
{
    while (!input.empty() && input.front() <= 0x20)
        input.remove_prefix(1);
    while (!input.empty() && input.back() <= 0x20)
        input.remove_suffix(1);
    std::u32string out;
    out.reserve(input.size());
    for (char32_t c : input) {
        if (c != 0x09 && c != 0x0A && c != 0x0D)
            out.push_back(c);
    }
    return out;
}

}

class UrlParser {
public:
    UrlParser(std::u32string input, const Url* base)
        : input_(std::move(input))
        , base_(base)
    {
    }

    std::expected<Url, UrlParseError> run();

private:
    using Segments = std::vector<std::string>;

    // Reading at or past the end yields end_of_input, which is how the final call of the loop sees
    // the end.
    char32_t at(std::size_t index) const { return index < input_.size() ? input_[index] : end_of_input; }
    // The input after the current code point.
    std::u32string_view remaining() const
    {
        // pointer_ + 1 can reach the size, so the bound check returns an empty view there instead
        // of calling substr past the end.
        std::size_t next = static_cast<std::size_t>(pointer_ + 1);
        return next < input_.size() ? std::u32string_view(input_).substr(next) : std::u32string_view {};
    }
    // The input from the current code point on.
    std::u32string_view from_pointer() const
    {
        std::size_t here = static_cast<std::size_t>(pointer_);
        return here < input_.size() ? std::u32string_view(input_).substr(here) : std::u32string_view {};
    }
    bool special() const { return is_special_scheme(url_.scheme_); }
    // The path must hold segments here; std::get throws if it holds an opaque string.
    Segments& segments() { return std::get<Segments>(url_.path_); }
    void shorten_path();
    // Undoes the loop's coming increment; at pointer 0 it gives -1, which is why pointer_ is
    // signed.
    void step_back() { --pointer_; }

    bool run_state(char32_t c);
    bool scheme_start_state(char32_t c);
    bool scheme_state(char32_t c);
    bool no_scheme_state(char32_t c);
    bool relative_state(char32_t c);
    bool relative_slash_state(char32_t c);
    bool authority_state(char32_t c);
    bool host_state(char32_t c);
    bool port_state(char32_t c);
    bool file_state(char32_t c);
    bool file_slash_state(char32_t c);
    bool file_host_state(char32_t c);
    bool path_start_state(char32_t c);
    bool path_state(char32_t c);
    bool opaque_path_state(char32_t c);
    bool query_state(char32_t c);

    // Records the error for run to return; returning false stops the loop at once.
    bool fail(UrlParseError error = UrlParseError::Invalid)
    {
        error_ = error;
        return false;
    }

    std::u32string input_;
    const Url* base_;
    Url url_;
    State state_ = State::SchemeStart;
    // Signed: "start over" sets it to -1 so that the loop's increment lands on 0.
    std::ptrdiff_t pointer_ = 0;
    // Code points in the scheme, authority, host and query states; percent-encoded text in the
    // path state (which may also inherit a drive letter from the file host state).
    std::u32string buffer_;
    // The current path segment, percent-encoded as it is read and pushed to the segments at each
    // slash or at the end of the path.
    std::string path_buffer_;
    // Set at the first '@'; a later '@' belongs to the userinfo and is written there as "%40".
    bool at_sign_seen_ = false;
    // True between '[' and ']', so the colons of an IPv6 address are not taken as the start of the
    // port.
    bool inside_brackets_ = false;
    // Set at the first ':' of the userinfo; everything after it goes to the password, where later
    // colons are escaped.
    bool password_token_seen_ = false;
    UrlParseError error_ = UrlParseError::Invalid;
};

// For an empty input without a base, SchemeStart steps back to -1, the increment brings the
// pointer to 0, and NoScheme fails for want of a base.
std::expected<Url, UrlParseError> UrlParser::run()
{
    // Start with a hierarchical path; the scheme state (opaque path) and copies from the base
    // replace it.
    url_.path_ = Segments {};
    for (;; ++pointer_) {
        char32_t c = at(static_cast<std::size_t>(pointer_));
        if (!run_state(c))
            return std::unexpected(error_);
        // The break comes after the state that saw the end has run; if that state stepped back,
        // pointer_ is below the size and the next state also receives end_of_input.
        if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size()))
            break;
    }
    return std::move(url_);
}

void UrlParser::shorten_path()
{
    Segments& path = segments();
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path.front()))
        return;
    if (!path.empty())
        path.pop_back();
}

bool UrlParser::run_state(char32_t c)
{
    switch (state_) {
    case State::SchemeStart:
        return scheme_start_state(c);
    case State::Scheme:
        return scheme_state(c);
    case State::NoScheme:
        return no_scheme_state(c);
    case State::SpecialRelativeOrAuthority:
        // "//" after a special scheme that the base shares reads an authority, skipping the second
        // slash; anything else, as in "http:foo", resolves against the base.
        if (c == '/' && remaining().starts_with(U'/')) {
            state_ = State::SpecialAuthorityIgnoreSlashes;
            ++pointer_;
        } else {
            state_ = State::Relative;
            step_back();
        }
        return true;
    case State::PathOrAuthority:
        // Reached after "sc:/" with that slash consumed: a second slash starts an authority,
        // otherwise the first slash began the path.
        if (c == '/') {
            state_ = State::Authority;
        } else {
            state_ = State::Path;
            step_back();
        }
        return true;
    case State::Relative:
        return relative_state(c);
    case State::RelativeSlash:
        return relative_slash_state(c);
    case State::SpecialAuthoritySlashes:
        // Either way the state moves on, so "http:example.org" still reaches the authority without
        // slashes.
        state_ = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && remaining().starts_with(U'/'))
            ++pointer_;
        else
            step_back();
        return true;
    case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
            state_ = State::Authority;
            step_back();
        }
        return true;
    case State::Authority:
        return authority_state(c);
    case State::Host:
        return host_state(c);
    case State::Port:
        return port_state(c);
    case State::File:
        return file_state(c);
    case State::FileSlash:
        return file_slash_state(c);
    case State::FileHost:
        return file_host_state(c);
    case State::PathStart:
        return path_start_state(c);
    case State::Path:
        return path_state(c);
    case State::OpaquePath:
        return opaque_path_state(c);
    case State::Query:
        return query_state(c);
    case State::Fragment:
        // The end-of-input call adds nothing to the fragment.
        if (c != end_of_input)
            url_detail::append_percent_encoded(*url_.fragment_, c, EncodeSet::Fragment);
        return true;
    }
    return fail();
}

bool UrlParser::scheme_start_state(char32_t c)
{
    // Scheme letters are lower-cased as they are buffered, so "HTTP:" gives the scheme "http".
    if (is_ascii_alpha(c)) {
        buffer_.push_back(to_ascii_lower(c));
        state_ = State::Scheme;
    } else {
        state_ = State::NoScheme;
        step_back();
    }
    return true;
}

bool UrlParser::scheme_state(char32_t c)
{
    if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
        buffer_.push_back(to_ascii_lower(c));
        return true;
    }
    if (c != ':') {
        // Not a scheme after all: start over without one.
        buffer_.clear();
        state_ = State::NoScheme;
        // With "ab/c", the '/' ends the attempt and -1 plus the loop's increment reads 'a' again
        // in NoScheme.
        pointer_ = -1;
        return true;
    }
    url_.scheme_ = encode_utf8(buffer_);
    buffer_.clear();
    // file has its own states and is tested first; a special scheme equal to the base's may be
    // relative ("http:x" against an http base), the other special schemes need an authority.
    if (url_.scheme_ == "file") {
        state_ = State::File;
    } else if (special() && base_ && base_->scheme_ == url_.scheme_) {
        state_ = State::SpecialRelativeOrAuthority;
    } else if (special()) {
        state_ = State::SpecialAuthoritySlashes;
    } else if (remaining().starts_with(U'/')) {
        state_ = State::PathOrAuthority;
        ++pointer_;
    } else {
        url_.path_ = std::string {};
        state_ = State::OpaquePath;
    }
    return true;
}

bool UrlParser::no_scheme_state(char32_t c)
{
    // A base with an opaque path accepts only a fragment: "#x" against "mailto:a" gives
    // "mailto:a#x", and "x" fails.
    if (!base_ || (base_->has_opaque_path() && c != '#'))
        return fail();
    if (base_->has_opaque_path()) {
        url_.scheme_ = base_->scheme_;
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        url_.fragment_ = std::string {};
        state_ = State::Fragment;
    } else {
        // The step back lets File or Relative read the first code point itself.
        state_ = base_->scheme_ == "file" ? State::File : State::Relative;
        step_back();
    }
    return true;
}

bool UrlParser::relative_state(char32_t c)
{
    url_.scheme_ = base_->scheme_;
    // A leading slash replaces the base path; the base's host and credentials are copied only
    // later, in RelativeSlash, if no authority follows.
    if (c == '/' || (special() && c == '\\')) {
        state_ = State::RelativeSlash;
        return true;
    }
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    // "?x" keeps the base path with a new query, "#x" keeps the base query as well, and an empty
    // input copies the base minus its fragment.
    if (c == '?') {
        url_.query_ = std::string {};
        state_ = State::Query;
    } else if (c == '#') {
        url_.fragment_ = std::string {};
        state_ = State::Fragment;
    } else if (c != end_of_input) {
        url_.query_.reset();
        shorten_path();
        state_ = State::Path;
        step_back();
    }
    return true;
}

bool UrlParser::relative_slash_state(char32_t c)
{
    if (special() && (c == '/' || c == '\\')) {
        state_ = State::SpecialAuthorityIgnoreSlashes;
    } else if (c == '/') {
        state_ = State::Authority;
    } else {
        url_.username_ = base_->username_;
        url_.password_ = base_->password_;
        url_.host_ = base_->host_;
        url_.port_ = base_->port_;
        state_ = State::Path;
        step_back();
    }
    return true;
}

bool UrlParser::authority_state(char32_t c)
{
    if (c == '@') {
        if (at_sign_seen_)
            buffer_.insert(0, U"%40");
        at_sign_seen_ = true;
        for (char32_t code_point : buffer_) {
            if (code_point == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                continue;
            }
            std::string& target = password_token_seen_ ? url_.password_ : url_.username_;
            url_detail::append_percent_encoded(target, code_point, EncodeSet::Userinfo);
        }
        buffer_.clear();
        return true;
    }
    if (c == end_of_input || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
        if (at_sign_seen_ && buffer_.empty())
            return fail();
        pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size() + 1);
        buffer_.clear();
        state_ = State::Host;
        return true;
    }
    buffer_.push_back(c);
    return true;
}

bool UrlParser::host_state(char32_t c)
{
    bool ends_host = c == end_of_input || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
    if ((c == ':' && !inside_brackets_) || ends_host) {
        if (buffer_.empty() && (c == ':' || special()))
            return fail();
        std::expected<UrlHost, UrlParseError> host = url_detail::parse_host(buffer_, !special());
        if (!host)
            return fail(host.error());
        url_.host_ = std::move(*host);
        buffer_.clear();
        if (c == ':') {
            state_ = State::Port;
        } else {
            state_ = State::PathStart;
            step_back();
        }
        return true;
    }
    if (c == '[')
        inside_brackets_ = true;
    if (c == ']')
        inside_brackets_ = false;
    buffer_.push_back(c);
    return true;
}

bool UrlParser::port_state(char32_t c)
{
    if (is_ascii_digit(c)) {
        buffer_.push_back(c);
        return true;
    }
    if (c == end_of_input || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
        if (!buffer_.empty()) {
            // Checked after each digit, so the value never wraps: "65536" fails, while "0080"
            // gives 80.
            std::uint32_t port = 0;
            for (char32_t digit : buffer_) {
                port = port * 10 + (digit - '0');
                if (port > 65535)
                    return fail();
            }
            if (default_port_of(url_.scheme_) == port)
                url_.port_.reset();
            else
                url_.port_ = static_cast<std::uint16_t>(port);
            buffer_.clear();
        }
        state_ = State::PathStart;
        step_back();
        return true;
    }
    return fail();
}

bool UrlParser::file_state(char32_t c)
{
    url_.scheme_ = "file";
    url_.host_ = UrlHost { UrlHostKind::Empty, "" };
    if (c == '/' || c == '\\') {
        state_ = State::FileSlash;
        return true;
    }
    // Without a file base the first code point simply starts the path.
    if (!base_ || base_->scheme_ != "file") {
        state_ = State::Path;
        step_back();
        return true;
    }
    url_.host_ = base_->host_;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    if (c == '?') {
        url_.query_ = std::string {};
        state_ = State::Query;
    } else if (c == '#') {
        url_.fragment_ = std::string {};
        state_ = State::Fragment;
    } else if (c != end_of_input) {
        url_.query_.reset();
        if (!starts_with_windows_drive_letter(from_pointer()))
            shorten_path();
        else
            segments().clear();
        state_ = State::Path;
        step_back();
    }
    return true;
}

bool UrlParser::file_slash_state(char32_t c)
{
    if (c == '/' || c == '\\') {
        state_ = State::FileHost;
        return true;
    }
    if (base_ && base_->scheme_ == "file") {
        url_.host_ = base_->host_;
        const auto& base_segments = std::get<Segments>(base_->path_);
        if (!starts_with_windows_drive_letter(from_pointer()) && !base_segments.empty()
            && is_normalized_windows_drive_letter(base_segments.front()))
            segments().push_back(base_segments.front());
    }
    state_ = State::Path;
    step_back();
    return true;
}

bool UrlParser::file_host_state(char32_t c)
{
    if (c != end_of_input && c != '/' && c != '\\' && c != '?' && c != '#') {
        buffer_.push_back(c);
        return true;
    }
    // Stepping back first leaves the terminator for the path states in every branch below.
    step_back();
    if (is_windows_drive_letter(buffer_)) {
        // "file://C:/x": the drive letter is the path's first segment, not a host.
        path_buffer_ = encode_utf8(buffer_);
        buffer_.clear();
        state_ = State::Path;
        return true;
    }
    if (buffer_.empty()) {
        url_.host_ = UrlHost { UrlHostKind::Empty, "" };
    } else {
        std::expected<UrlHost, UrlParseError> host = url_detail::parse_host(buffer_, false);
        if (!host)
            return fail(host.error());
        if (host->serialized == "localhost")
            host = UrlHost { UrlHostKind::Empty, "" };
        url_.host_ = std::move(*host);
        buffer_.clear();
    }
    state_ = State::PathStart;
    return true;
}

bool UrlParser::path_start_state(char32_t c)
{
    if (special()) {
        state_ = State::Path;
        if (c != '/' && c != '\\')
            step_back();
    } else if (c == '?') {
        url_.query_ = std::string {};
        state_ = State::Query;
    } else if (c == '#') {
        url_.fragment_ = std::string {};
        state_ = State::Fragment;
    } else if (c != end_of_input) {
        state_ = State::Path;
        if (c != '/')
            step_back();
    }
    return true;
}

bool UrlParser::path_state(char32_t c)
{
    bool slash = c == '/' || (special() && c == '\\');
    if (!(slash || c == end_of_input || c == '?' || c == '#')) {
        url_detail::append_percent_encoded(path_buffer_, c, EncodeSet::Path);
        return true;
    }
    // ".." removes the last segment; when it ends the path, as in "/a/b/..", an empty segment is
    // pushed so the result is "/a/", while "/a/../b" gives "/b".
    if (is_double_dot_segment(path_buffer_)) {
        shorten_path();
        if (!slash)
            segments().emplace_back();
    } else if (is_single_dot_segment(path_buffer_)) {
        if (!slash)
            segments().emplace_back();
    } else {
        // The first segment of a file path written "C|" is stored as "C:".
        if (url_.scheme_ == "file" && segments().empty() && is_windows_drive_letter(path_buffer_))
            path_buffer_[1] = ':';
        segments().push_back(path_buffer_);
    }
    path_buffer_.clear();
    if (c == '?') {
        url_.query_ = std::string {};
        state_ = State::Query;
    } else if (c == '#') {
        url_.fragment_ = std::string {};
        state_ = State::Fragment;
    }
    return true;
}

bool UrlParser::opaque_path_state(char32_t c)
{
    std::string& path = std::get<std::string>(url_.path_);
    if (c == '?') {
        url_.query_ = std::string {};
        state_ = State::Query;
    } else if (c == '#') {
        url_.fragment_ = std::string {};
        state_ = State::Fragment;
    } else if (c == ' ') {
        // A space right before the query or fragment is escaped so that it survives once the
        // query or fragment is removed and the serialiser would otherwise end on a bare space.
        char32_t next = at(static_cast<std::size_t>(pointer_ + 1));
        path += next == '?' || next == '#' ? "%20" : " ";
    } else if (c != end_of_input) {
        // Other code points are only C0-control encoded, so '/' and '%' stay literal in an opaque
        // path.
        url_detail::append_percent_encoded(path, c, EncodeSet::C0Control);
    }
    return true;
}

bool UrlParser::query_state(char32_t c)
{
    // Code points are buffered until '#' or the end and then encoded with the scheme's set: in an
    // http URL "a b'" gives "a%20b%27", while a non-special scheme keeps the apostrophe.
    if (c != '#' && c != end_of_input) {
        buffer_.push_back(c);
        return true;
    }
    EncodeSet set = special() ? EncodeSet::SpecialQuery : EncodeSet::Query;
    for (char32_t code_point : buffer_)
        url_detail::append_percent_encoded(*url_.query_, code_point, set);
    buffer_.clear();
    if (c == '#') {
        url_.fragment_ = std::string {};
        state_ = State::Fragment;
    }
    return true;
}

std::expected<Url, UrlParseError> Url::parse(std::string_view input)
{
    // Strict decoding rejects ill-formed UTF-8 before any parsing, reported as NotUtf8 rather than
    // Invalid.
    std::optional<std::u32string> code_points = decode_utf8_strict(input);
    if (!code_points)
        return std::unexpected(UrlParseError::NotUtf8);
    return UrlParser(clean_input(*code_points), nullptr).run();
}

std::expected<Url, UrlParseError> Url::parse(std::string_view input, const Url& base)
{
    std::optional<std::u32string> code_points = decode_utf8_strict(input);
    if (!code_points)
        return std::unexpected(UrlParseError::NotUtf8);
    return UrlParser(clean_input(*code_points), &base).run();
}

}
