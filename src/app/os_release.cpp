/*
 * Reads the operating system's name and version from an os-release file, for the diagnostics.
 * `running_operating_system` loads the first readable of the two standard paths and passes its
 * text to `parse_os_release`. That function scans the lines and unquotes each value with
 * `unquoted`.
 */
#include "app/os_release.h"

#include <fstream>
#include <sstream>

namespace skarvel::app {

namespace {

// The file is a shell fragment; a value is taken as it stands, without expanding anything.
std::string unquoted(std::string_view value)
{
    // The value must open and close with the same quote character; otherwise it is returned
    // unchanged, quotes included.
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
        return std::string(value);
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Only inside double quotes does a backslash make the next character literal. For example,
        // "a\"b" gives a"b. A final lone backslash is kept.
        if (quote == '"' && value[i] == '\\' && i + 1 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

// Bounded so that a strange file cannot fill the diagnostics.
constexpr std::size_t longest_value = 100;

}

OperatingSystem parse_os_release(std::string_view text)
{
    OperatingSystem system;
    std::string version_id;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto equals = line.find('=');
        // Blank lines and lines without '=' are skipped. A comment that happens to contain '='
        // just gives a key that matches nothing.
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        std::string value = unquoted(line.substr(equals + 1));
        // An over-long value is dropped entirely, not cut short.
        if (value.size() > longest_value)
            continue;
        // A repeated key replaces the earlier value.
        if (key == "NAME")
            system.name = std::move(value);
        else if (key == "VERSION")
            system.version = std::move(value);
        else if (key == "VERSION_ID")
            version_id = std::move(value);
    }
    // An empty VERSION, whether missing or given as "", falls back to VERSION_ID.
    if (system.version.empty())
        system.version = std::move(version_id);
    return system;
}

OperatingSystem running_operating_system()
{
    // The first readable file wins, even if it names nothing. The second path is not tried then.
    for (const char* path : { "/etc/os-release", "/usr/lib/os-release" }) {
        std::ifstream file(path);
        if (!file)
            continue;
        std::ostringstream text;
        text << file.rdbuf();
        return parse_os_release(text.str());
    }
    return {};
}

}
