/*
 * Builds the ordered steps for a handed-over command line: an optional deep-link step first, then
 * always a reveal.
 */
#include "links/second_start.h"

namespace skarvel::links {

std::vector<SecondStartStep> plan_second_start(std::span<const std::string> arguments)
{
    std::vector<SecondStartStep> steps;
    if (arguments.size() == 2)
        steps.emplace_back(HandleDeepLink { arguments[1] });
    steps.emplace_back(RevealCurrent {});
    return steps;
}

}
