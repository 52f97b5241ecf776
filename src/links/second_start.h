#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

namespace skarvel::links {

// Steps the running instance takes, in order, when another start of the program hands over its
// command line.
struct HandleDeepLink {
    std::string text;
    bool operator==(const HandleDeepLink&) const = default;
};
struct RevealCurrent {
    bool operator==(const RevealCurrent&) const = default;
};
using SecondStartStep = std::variant<HandleDeepLink, RevealCurrent>;

// `arguments` is the second start's complete argument list, program path first. With exactly
// one argument after the path, that argument goes to the deep-link handler first; every second
// start then reveals the window of the current face. The working directory plays no part.
std::vector<SecondStartStep> plan_second_start(std::span<const std::string> arguments);

}
