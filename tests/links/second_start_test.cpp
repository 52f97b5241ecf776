/*
 * Checks the plan for a second launch. Only an argument list of exactly two entries, the program
 * path and one more, yields a HandleDeepLink for that entry, and every plan ends by revealing the
 * current window.
 */
#include "links/second_start.h"

#include <gtest/gtest.h>

namespace skarvel::links {
namespace {

TEST(SecondStart, OnlyASingleArgumentGoesToTheDeepLinkHandler)
{
    const std::string link = "skarvel://auth/callback?code=abc&next=%2F";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<SecondStartStep> steps;
    };
    // No arguments, the path alone, or two extra arguments all yield RevealCurrent alone.
    const Case cases[] = {
        { { "/usr/bin/skarvel", link }, { HandleDeepLink { link }, RevealCurrent {} } },
        { { "/usr/bin/skarvel" }, { RevealCurrent {} } },
        { { "/usr/bin/skarvel", link, link }, { RevealCurrent {} } },
        { {}, { RevealCurrent {} } },
        // Whatever the argument is, the deep-link handler decides about it.
        { { "/usr/bin/skarvel", "" }, { HandleDeepLink { "" }, RevealCurrent {} } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan_second_start(c.arguments), c.steps) << c.arguments.size() << " arguments";
}

}
}
