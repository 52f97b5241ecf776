/*
 * Checks `clean_text(text, limit)` on labelled cases. The cases show that control characters (C0,
 * DEL and C1) are removed first. The limit then counts the characters that remain, not bytes, and
 * spaces at either end, including Unicode spaces, are trimmed after the cut.
 */
#include "pack/clean_text.h"

#include <gtest/gtest.h>

#include <string>

namespace skarvel::pack {
namespace {

TEST(CleanText, DropsControlCharactersCutsAndTrims)
{
    const struct {
        std::string label;
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        { "plain", "Oslofjorden", 160, "Oslofjorden" },
        { "trimmed", " \t Oslofjorden\u00A0\u3000", 160, "Oslofjorden" },
        { "controls dropped", "Os\x01lo\nfjor\u0085den\x7f", 160, "Oslofjorden" },
        { "cut to the limit", std::string(200, 'a'), 160, std::string(160, 'a') },
        { "dropped characters do not count", std::string(10, '\x02') + "abcdef", 3, "abc" },
        { "cut counts characters, not bytes", "æøåæøå", 4, "æøåæ" },
        { "only controls and spaces", "\x01 \x1f \t \u0080", 160, "" },
        { "spaces inside kept, trimmed after the cut", "ab  cd", 3, "ab" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        // Example: `æøåæøå` is 12 bytes, and a limit of 4 keeps 4 characters, which is 8 bytes.
        EXPECT_EQ(clean_text(test.text, test.limit), test.expected);
    }
}

}
}
