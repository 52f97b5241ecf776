/*
 * Parses the host part of a URL into a UrlHost that carries its kind and serialised text.
 * parse_host chooses the path: bracketed text goes to the IPv6 parser and is written back in
 * compressed form, and an opaque host is percent-encoded as it stands. Any other host is
 * percent-decoded, checked for forbidden code points and lower-cased to ASCII. It then becomes an
 * IPv4 address when its last label looks numeric and is refused if that address does not parse;
 * otherwise it is kept as a domain. The helpers share no state.
 */
#include "core/url_host.h"

#include "core/result.h"
#include "core/url_percent_encoding.h"
#include "core/utf8.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace skarvel::url_detail {

namespace {

using Ipv6Address = std::array<std::uint16_t, 8>;

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

int hex_digit_value(char32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

// These code points are refused in every kind of host, opaque ones included.
bool is_forbidden_host_code_point(char32_t c)
{
    switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
        return true;
    default:
        return false;
    }
}

bool is_forbidden_domain_code_point(char32_t c)
{
    // A domain also refuses the C0 controls, "%" and DEL; the test runs on decoded text, so "%25"
    // in the input, which decodes to "%", refuses the domain.
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

std::vector<std::string_view> split_on_dots(std::string_view text)
{
    // Always gives at least one part: "" gives {""} and "a.b." gives {"a", "b", ""}.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

// Values above 2^32 saturate: every caller rejects them anyway, so the exact size never matters.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part)
{
    if (part.empty())
        return std::nullopt;
    unsigned radix = 10;
    // A "0x" or "0X" prefix means hex and any other leading zero means octal: "0x1A" is 26, "017"
    // is 15, "08" fails, "0x" alone is 0 and "0" is decimal 0.
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        part.remove_prefix(2);
        radix = 16;
    } else if (part.size() >= 2 && part[0] == '0') {
        part.remove_prefix(1);
        radix = 8;
    }
    // 2^40 is above every value a caller accepts, and clamping there at each step keeps value * 16
    // + 15 far from wrapping.
    constexpr std::uint64_t saturated = std::uint64_t { 1 } << 40;
    std::uint64_t value = 0;
    for (char c : part) {
        int digit = hex_digit_value(static_cast<unsigned char>(c));
        // hex_digit_value accepts letters, so the radix test is what turns "1a" away in decimal
        // and "8" away in octal.
        if (digit < 0 || static_cast<unsigned>(digit) >= radix)
            return std::nullopt;
        value = value * radix + static_cast<unsigned>(digit);
        if (value > saturated)
            value = saturated;
    }
    return value;
}

bool ends_in_a_number(std::string_view domain)
{
    std::vector<std::string_view> parts = split_on_dots(domain);
    // One trailing dot is dropped, so "1.2.3.4." is judged on "4"; an empty domain is not numeric.
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    std::string_view last = parts.back();
    bool all_digits = !last.empty();
    for (char c : last)
        all_digits = all_digits && is_ascii_digit(static_cast<unsigned char>(c));
    // The last label counts if it is all decimal digits or parses as a hex or octal number:
    // "example.com" does not count, while "foo.0x" does and is then refused by parse_ipv4.
    return all_digits || parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view domain)
{
    std::vector<std::string_view> parts = split_on_dots(domain);
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    // After one trailing empty part is dropped, more than four parts never form an address.
    if (parts.size() > 4)
        return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        std::optional<std::uint64_t> number = parse_ipv4_number(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        // Every part but the last names a single byte.
        if (numbers[i] > 255)
            return std::nullopt;
    }
    // The last part fills the bytes the others leave, so with n parts it must be below 256^(5-n):
    // 2^32 for one part and 256 for four.
    std::uint64_t limit = std::uint64_t { 1 } << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit)
        return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift > 0)
            out.push_back('.');
    }
    return out;
}

std::optional<Ipv6Address> parse_ipv6(std::u32string_view input)
{
    Ipv6Address address {};
    std::size_t piece_index = 0;
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    // Reading past the end yields a value that is not a digit, "." or ":", so lookahead needs no
    // bounds checks.
    auto at = [&](std::size_t i) -> char32_t { return i < input.size() ? input[i] : char32_t { 0xFFFFFFFF }; };
    auto at_end = [&] { return pointer >= input.size(); };

    // A leading ":" must begin "::", which records in compress the index where the next piece
    // goes.
    if (at(pointer) == ':') {
        if (at(pointer + 1) != ':')
            return std::nullopt;
        pointer += 2;
        ++piece_index;
        compress = piece_index;
    }
    while (!at_end()) {
        if (piece_index == 8)
            return std::nullopt;
        // A ":" at the start of a piece completes a "::". Only one is allowed, and compress
        // records where the next piece goes.
        if (at(pointer) == ':') {
            if (compress)
                return std::nullopt;
            ++pointer;
            ++piece_index;
            compress = piece_index;
            continue;
        }
        std::uint32_t value = 0;
        std::size_t length = 0;
        // A piece has at most four hex digits; a fifth digit fails below, since it is neither ":",
        // "." nor the end.
        while (length < 4 && !at_end() && hex_digit_value(at(pointer)) >= 0) {
            value = value * 0x10 + static_cast<std::uint32_t>(hex_digit_value(at(pointer)));
            ++pointer;
            ++length;
        }
        if (at(pointer) == '.') {
            if (length == 0)
                return std::nullopt;
            // Digits followed by "." start an embedded IPv4 address: the pointer goes back to
            // reread them as decimal, and two pieces must still be free.
            pointer -= length;
            if (piece_index > 6)
                return std::nullopt;
            int numbers_seen = 0;
            while (!at_end()) {
                std::optional<std::uint32_t> ipv4_piece;
                if (numbers_seen > 0) {
                    if (at(pointer) == '.' && numbers_seen < 4)
                        ++pointer;
                    else
                        return std::nullopt;
                }
                if (!is_ascii_digit(at(pointer)))
                    return std::nullopt;
                // Each number is decimal, at most 255 and without leading zeros: "0" passes, but
                // "01" and "256" fail.
                while (is_ascii_digit(at(pointer))) {
                    std::uint32_t number = at(pointer) - '0';
                    if (!ipv4_piece)
                        ipv4_piece = number;
                    else if (*ipv4_piece == 0)
                        return std::nullopt;
                    else
                        ipv4_piece = *ipv4_piece * 10 + number;
                    if (*ipv4_piece > 255)
                        return std::nullopt;
                    ++pointer;
                }
                address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4)
                    ++piece_index;
            }
            // The dotted part must hold exactly four numbers, and it ends the address.
            if (numbers_seen != 4)
                return std::nullopt;
            break;
        }
        // A ":" after a piece must be followed by more text, so "1:" fails; anything other than
        // ":" or the end fails too.
        if (at(pointer) == ':') {
            ++pointer;
            if (at_end())
                return std::nullopt;
        } else if (!at_end()) {
            return std::nullopt;
        }
        address[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    if (compress) {
        // The pieces written since compress move to the end. For "1::2", compress is 2 and piece 2
        // holds 2; one swap moves it to piece 7, which gives 1:0:0:0:0:0:0:2.
        std::size_t swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        // Without "::" all eight pieces must be given.
        return std::nullopt;
    }
    return address;
}

std::string serialize_ipv6(const Ipv6Address& address)
{
    // The first longest run of two or more zero pieces is written as "::".
    std::optional<std::size_t> compress;
    // Starting at 1 means only runs of two or more zero pieces are compressed, and the strict >
    // keeps the first of two equal runs.
    std::size_t longest = 1;
    for (std::size_t i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < 8 && address[end] == 0)
            ++end;
        if (end - i > longest) {
            longest = end - i;
            compress = i;
        }
        i = end;
    }

    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "[";
    bool ignore_zero = false;
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignore_zero && address[i] == 0)
            continue;
        ignore_zero = false;
        // At piece 0 both colons are written; elsewhere the previous piece already ended in ":".
        // The pieces 1,0,0,2,0,0,0,3 give "[1:0:0:2::3]".
        if (compress == i) {
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        std::string piece;
        // Each piece is written in lower-case hex without leading zeros, and a zero piece still
        // writes "0".
        for (std::uint16_t value = address[i]; value != 0 || piece.empty(); value >>= 4)
            piece.insert(piece.begin(), hex[value & 0x0F]);
        out += piece;
        if (i != 7)
            out.push_back(':');
    }
    out.push_back(']');
    return out;
}

std::expected<UrlHost, UrlParseError> parse_opaque_host(std::u32string_view input)
{
    std::string out;
    for (char32_t c : input) {
        if (is_forbidden_host_code_point(c))
            return std::unexpected(UrlParseError::Invalid);
        append_percent_encoded(out, c, EncodeSet::C0Control);
    }
    return UrlHost { out.empty() ? UrlHostKind::Empty : UrlHostKind::Opaque, std::move(out) };
}

// Domain to ASCII for the domains this parser supports: ASCII text, for which UTS #46 processing
// amounts to lower-casing. Labels already in ASCII-compatible form ("xn--…") are lower-cased like
// any other label but their Punycode is not checked, which would need the UTS #46 tables.
std::expected<std::string, UrlParseError> domain_to_ascii(std::u32string_view domain)
{
    std::string ascii;
    for (char32_t c : domain) {
        if (c > 0x7F)
            return std::unexpected(UrlParseError::InternationalDomain);
        char byte = static_cast<char>(c);
        ascii.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte);
    }
    if (ascii.empty())
        return std::unexpected(UrlParseError::Invalid);
    return ascii;
}
}

std::expected<UrlHost, UrlParseError> parse_host(std::u32string_view input, bool is_opaque)
{
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2)
            return std::unexpected(UrlParseError::Invalid);
        std::optional<Ipv6Address> address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address)
            return std::unexpected(UrlParseError::Invalid);
        return UrlHost { UrlHostKind::Ipv6, serialize_ipv6(*address) };
    }
    if (is_opaque)
        return parse_opaque_host(input);

    // The code points go back to UTF-8 so that percent escapes decode as bytes, and the bytes are
    // then read as code points again.
    std::u32string domain = decode_utf8_lossy(percent_decode(encode_utf8(input)));
    // IDNA never removes an ASCII character, so a forbidden one refuses the host whether or not
    // the domain would need IDNA; checking first keeps such hosts out of `international_domain`.
    for (char32_t c : domain) {
        if (is_forbidden_domain_code_point(c))
            return std::unexpected(UrlParseError::Invalid);
    }
    std::string ascii = TRY(domain_to_ascii(domain));
    if (ends_in_a_number(ascii)) {
        std::optional<std::uint32_t> address = parse_ipv4(ascii);
        if (!address)
            return std::unexpected(UrlParseError::Invalid);
        return UrlHost { UrlHostKind::Ipv4, serialize_ipv4(*address) };
    }
    // Other hosts keep their lower-cased ASCII text, so "Example.COM" becomes "example.com".
    return UrlHost { UrlHostKind::Domain, std::move(ascii) };
}

}
