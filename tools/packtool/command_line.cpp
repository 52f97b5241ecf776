/*
 * Turns the words after the program name into a CommandLine or a UsageError, checking each option
 * against a table of which command takes which flag.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <variant>

namespace skarvel::packtool {

namespace {

// Which command-specific flags one command accepts; a word not found in known_commands is an
// unknown command.
struct CommandOptions {
    std::string_view command;
    bool explain = false;
    bool all = false;
    bool force = false;
};

// The options besides --json and --help that each command takes.
constexpr std::array<CommandOptions, 8> known_commands { {
    { "validate", true, false, false },
    { "convert", false, false, true },
    { "list", false, true, false },
    { "check-gpx", false, false, false },
    { "import", false, false, false },
    { "read-tile", false, false, false },
    { "remove", false, false, false },
    { "help", false, false, false },
} };

}

std::variant<CommandLine, UsageError> parse_command_line(const std::vector<std::string_view>& words)
{
    CommandLine line;
    if (words.empty())
        return UsageError { {}, "Mangler kommando." };
    const std::string_view first = words.front();
    // Help and version are recognised only as the first word and return at once, so any words
    // after them are ignored.
    if (first == "-h" || first == "--help") {
        line.command = "help";
        return line;
    }
    if (first == "--version") {
        line.command = "version";
        return line;
    }
    const auto known = std::ranges::find(known_commands, first, &CommandOptions::command);
    if (known == known_commands.end())
        return UsageError { {}, "Ukjent kommando «" + std::string(first) + "»." };
    line.command = first;

    bool options_ended = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // A lone "-" or any word not starting with '-' is an argument, as is every word after
        // "--"; for example "convert a.mbtiles -f b.mbtiles" gives arguments a.mbtiles and
        // b.mbtiles with force set.
        if (options_ended || word.size() < 2 || word.front() != '-') {
            line.arguments.emplace_back(word);
            continue;
        }
        // The "--" itself is not kept as an argument.
        if (word == "--")
            options_ended = true;
        else if (word == "-h" || word == "--help")
            line.help = true;
        else if (word == "--json")
            line.json = true;
        else if (word == "--explain" && known->explain)
            line.explain = true;
        else if (word == "--all" && known->all)
            line.all = true;
        else if ((word == "--force" || word == "-f") && known->force)
            line.force = true;
        else
            return UsageError { line.command, "Ukjent valg «" + std::string(word) + "» for " + line.command + "." };
    }
    return line;
}

}
