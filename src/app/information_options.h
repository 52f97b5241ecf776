#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel::app {

// What a start asked only to be told, answered before anything else starts.
struct InformationAnswer {
    int exit_code = 0;
    std::string standard_output;
    std::string standard_error;
};

// Reads the options of skarvel-desktop as GNU programs do: "--help" or "-h" prints the help,
// "--version" the version (whichever comes first), both with exit code 0; any other word that
// starts with "-" before a "--" is refused with exit code 2. Answers nothing when the start goes
// on (no options, or only the sign-in link). `arguments` come without the program path.
std::optional<InformationAnswer> answer_information_options(const std::vector<std::string_view>& arguments);

}
