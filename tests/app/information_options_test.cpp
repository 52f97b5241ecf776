#include "app/information_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace skarvel::app {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(InformationOptions, HelpAndVersionAnswerOnStandardOutputWithZero)
{
    struct Case {
        std::vector<std::string_view> arguments;
        const char* begins;
    };
    const Case cases[] = {
        { { "--help" }, "Bruk: skarvel-desktop [VALG] [LENKE]\n" },
        { { "-h" }, "Bruk: skarvel-desktop [VALG] [LENKE]\n" },
        { { "--version" }, "skarvel-desktop (Skarvel) 0.1.0" },
        // The first of them counts, and a link beside them does not start the program.
        { { "--version", "--help" }, "skarvel-desktop (Skarvel) 0.1.0" },
        { { "skarvel://auth/callback?code=a&next=%2F", "--help" }, "Bruk: skarvel-desktop" },
    };
    for (const Case& c : cases) {
        const auto answer = answer_information_options(c.arguments);
        ASSERT_TRUE(answer) << c.begins;
        EXPECT_EQ(answer->exit_code, 0);
        EXPECT_THAT(answer->standard_output, StartsWith(c.begins));
        EXPECT_EQ(answer->standard_error, "");
    }
    EXPECT_THAT(answer_information_options({ "--help" })->standard_output, HasSubstr("--version  vis versjonen og avslutt"));
    EXPECT_THAT(answer_information_options({ "--version" })->standard_output, HasSubstr("\nCopyright 2026 Skarvel."));
}

TEST(InformationOptions, UnknownOptionsAreRefusedWithTwoAndTheRestStarts)
{
    for (const std::string_view option : { "-x", "--hjelp", "--help=1", "--versions" }) {
        const auto answer = answer_information_options({ option });
        ASSERT_TRUE(answer) << option;
        EXPECT_EQ(answer->exit_code, 2);
        EXPECT_EQ(answer->standard_output, "");
        EXPECT_EQ(answer->standard_error,
            "skarvel-desktop: ukjent valg «" + std::string(option) + "»\nMer hjelp: skarvel-desktop --help\n");
    }
    const std::vector<std::vector<std::string_view>> starts = {
        {},
        { "skarvel://auth/callback?code=a&next=%2F" },
        { "-" },
        { "--", "--help" },
    };
    for (const auto& arguments : starts)
        EXPECT_FALSE(answer_information_options(arguments)) << arguments.size();
}

}
}
