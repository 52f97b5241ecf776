#include "tool_process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace skarvel::packtool::testing {
namespace {

// The words of a synopsis that a user types or fills in: options ("--json", "-f") and operands
// ("FIL", "PAKKE-ID"), without the brackets and bars around them.
std::set<std::string> synopsis_words(const std::string& synopsis)
{
    std::set<std::string> words;
    std::istringstream stream(synopsis);
    std::string word;
    while (stream >> word) {
        std::erase_if(word, [](char c) { return c == '[' || c == ']' || c == '|'; });
        if (!word.empty() && word != "skarvel-packtool")
            words.insert(word);
    }
    return words;
}

// The manual page's synopsis of `command`, from its ".B skarvel-packtool <command>" line to the
// next ".br" or section, with the roff markup taken out.
std::string manual_synopsis(const std::string& page, const std::string& command)
{
    std::istringstream lines(page);
    std::string line;
    std::string synopsis;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line == ".B skarvel-packtool " + command) {
            inside = true;
            synopsis = command;
            continue;
        }
        if (!inside)
            continue;
        if (line == ".br" || line.starts_with(".SH"))
            break;
        if (line.starts_with(".RB") || line.starts_with(".RI") || line.starts_with(".I") || line.starts_with(".B"))
            line = line.substr(line.find(' ') + 1);
        std::string plain;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-')
                continue;
            plain += line[i];
        }
        synopsis += " " + plain;
    }
    return synopsis;
}

TEST(ManualPage, EveryCommandsSynopsisAgreesWithItsHelp)
{
    std::ifstream file(SKARVEL_PACKTOOL_MANUAL);
    ASSERT_TRUE(file) << SKARVEL_PACKTOOL_MANUAL;
    std::stringstream page;
    page << file.rdbuf();

    for (std::string command : { "validate", "convert", "list", "check-gpx", "import", "read-tile", "remove" }) {
        SCOPED_TRACE(command);
        const ToolRun help = run_tool({ "help", command });
        ASSERT_EQ(help.exit_code, 0) << help.err;
        const std::string usage = help.out.substr(0, help.out.find('\n'));
        ASSERT_TRUE(usage.starts_with("Bruk: skarvel-packtool " + command)) << usage;

        const auto in_help = synopsis_words(usage.substr(usage.find(' ') + 1));
        const auto in_manual = synopsis_words(manual_synopsis(page.str(), command));
        // The manual may add a short form beside a long option (-f beside --force), nothing else.
        std::set<std::string> manual_without_short;
        for (const auto& word : in_manual)
            if (!(word.size() == 2 && word[0] == '-'))
                manual_without_short.insert(word);
        EXPECT_EQ(in_help, manual_without_short);
    }
}

}
}
