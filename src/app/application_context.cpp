/*
 * Parses the build's version text as a semantic version and checks its application identifier,
 * then assembles the context that is handed to the webview host. Small validators cover version
 * numbers, pre-release identifiers and reverse-domain names. `build_application_context` fails on
 * the first problem, with a message that quotes the bad text.
 */
#include "app/application_context.h"

#include "core/build_config.h"

#include <algorithm>
#include <charconv>

namespace skarvel::app {

namespace {

constexpr std::size_t identifier_length = 18;

bool is_numeric_identifier(std::string_view text)
{
    // Accepts digits only, with no leading zero unless the text is "0" itself. "0" and "12" pass,
    // while "01" and "" fail.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })
        && (text.size() == 1 || text.front() != '0');
}

Result<unsigned> parse_number(std::string_view text)
{
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` reports overflow past `unsigned` as an error, so "99999999999" fails. The
    // identifier check rejects signs and leading zeros that `from_chars` alone would allow.
    if (!is_numeric_identifier(text) || error != std::errc() || end != text.data() + text.size())
        return failure("invalid version number: " + std::string(text));
    return value;
}

bool is_pre_release_identifier(std::string_view text)
{
    if (text.empty())
        return false;
    bool alphanumeric = std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
    bool numeric = std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    // Letters, digits and hyphens are allowed. Only identifiers that are all digits must avoid a
    // leading zero, so "alpha", "0" and "0a" pass, while "01" and "" fail.
    return alphanumeric && (!numeric || is_numeric_identifier(text));
}

bool is_reverse_domain(std::string_view text)
{
    // The whole text must be exactly 18 characters and contain at least one dot.
    if (text.size() != identifier_length || text.find('.') == std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Each dot-separated label must be non-empty and use only lower-case letters, digits or
    // hyphens. A leading, trailing or doubled dot yields an empty label and fails.
    while (start <= text.size()) {
        auto end = text.find('.', start);
        auto label = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        bool valid = !label.empty() && std::ranges::all_of(label, [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        });
        if (!valid)
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

}

Result<SemanticVersion> parse_semantic_version(std::string_view text)
{
    SemanticVersion version;
    // The text splits at the first hyphen, since pre-release identifiers may contain hyphens
    // themselves. "1.2.3-rc-1.2" gives core "1.2.3" and pre-release "rc-1.2".
    auto dash = text.find('-');
    std::string_view core = text.substr(0, dash);
    if (dash != std::string_view::npos) {
        version.pre_release = std::string(text.substr(dash + 1));
        std::string_view rest = version.pre_release;
        // Every dot-separated piece of the pre-release is checked, so "1.2.3-" and "1.2.3-a..b"
        // fail.
        while (true) {
            auto dot = rest.find('.');
            if (!is_pre_release_identifier(rest.substr(0, dot)))
                return failure("invalid pre-release: " + std::string(text));
            if (dot == std::string_view::npos)
                break;
            rest.remove_prefix(dot + 1);
        }
    }
    auto first_dot = core.find('.');
    auto second_dot = first_dot == std::string_view::npos ? first_dot : core.find('.', first_dot + 1);
    if (second_dot == std::string_view::npos)
        return failure("invalid version: " + std::string(text));
    auto major = parse_number(core.substr(0, first_dot));
    auto minor = parse_number(core.substr(first_dot + 1, second_dot - first_dot - 1));
    auto patch = parse_number(core.substr(second_dot + 1));
    if (!major || !minor || !patch)
        return failure("invalid version: " + std::string(text));
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

Result<ApplicationContext> build_application_context()
{
    // A malformed version ends the build here, before the identifier is checked.
    auto version = TRY(parse_semantic_version(build_config::version));
    if (!is_reverse_domain(build_config::application_id))
        return failure("invalid application identifier: " + std::string(build_config::application_id));
    // The capability and the deep-link scheme are fixed values, not taken from the build
    // configuration.
    return ApplicationContext {
        .product_name = std::string(build_config::product_name),
        .version = version,
        .version_text = std::string(build_config::version),
        .identifier = std::string(build_config::application_id),
        .description = std::string(build_config::description),
        .capability = "local-desktop",
        .deep_link_schemes = { "skarvel" },
    };
}

}
