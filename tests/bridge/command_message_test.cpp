/*
 * Tests decode_command_message, which splits the page's message text into a command name and its
 * arguments as JSON text. Messages that are too large or nested too deeply are refused with
 * distinct errors. Also tests json_nesting_exceeds, which counts open arrays and objects while
 * skipping string contents.
 */
#include "bridge/command_message.h"

#include "core/json_nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace skarvel::bridge {
namespace {

// Returns `depth` opening brackets followed by as many closing ones; nested(3) is "[[[]]]".
std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(CommandMessage, DecodesTheCommandAndItsArguments)
{
    struct Case {
        std::string text;
        std::optional<CommandMessage> decoded;
    };
    // A missing args becomes "{}", and key order and surrounding spaces don't matter. A non-string
    // or missing command, a top-level array, truncated JSON and empty text are all refused.
    const Case cases[] = {
        { R"({"command":"read_tile","args":{"packId":"p","z":1}})", CommandMessage { "read_tile", R"({"packId":"p","z":1})" } },
        { R"({"command":"launcher_status"})", CommandMessage { "launcher_status", "{}" } },
        { R"( {"args":[1,2],"command":"x"} )", CommandMessage { "x", "[1,2]" } },
        { R"({"command":7})", std::nullopt },
        { R"({"args":{}})", std::nullopt },
        { R"(["launcher_status"])", std::nullopt },
        { R"({"command":"launcher_status")", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        auto got = decode_command_message(c.text);
        ASSERT_EQ(got.has_value(), c.decoded.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->command, c.decoded->command) << c.text;
            EXPECT_EQ(got->arguments_json, c.decoded->arguments_json) << c.text;
        }
    }
}

TEST(CommandMessage, SizeAndNestingAreRefusedBeforeParsing)
{
    const std::string head = R"({"command":"save_gpx","args":{"name":"a","content":")";
    const std::string tail = R"("}})";
    // Pads the content so the whole message is exactly max_command_message_bytes long, which is
    // accepted; inserting one more byte then gets it refused.
    std::string at_limit = head + std::string(max_command_message_bytes - head.size() - tail.size(), 'x') + tail;
    EXPECT_TRUE(decode_command_message(at_limit));
    at_limit.insert(head.size(), "x");
    EXPECT_EQ(decode_command_message(at_limit).error(), "command message too large");

    // Nesting that would overflow a recursive reader or writer, well inside the size limit.
    for (std::size_t depth : { 7u, 100'000u }) {
        // With depth 7 the brackets sit inside the message object and the args object, nine open
        // levels in all, and that is already refused.
        std::string text = R"({"command":"read_tile","args":{"packId":)" + nested(depth) + "}}";
        EXPECT_EQ(decode_command_message(text).error(), "command message nested too deeply") << depth;
    }
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(decode_command_message(R"({"command":"save_gpx","args":{"content":"[[[[[[[[[[{{{{{{{{\"]]"}})"));
}

TEST(JsonNesting, CountsOpenArraysAndObjectsOutsideStrings)
{
    EXPECT_FALSE(json_nesting_exceeds(nested(8), 8));
    EXPECT_TRUE(json_nesting_exceeds(nested(9), 8));
    // The escaped quote keeps the string open, so the brackets after it are text and the depth
    // stays 3. In the next case the string ends after an escaped backslash, so the following []
    // reaches depth 4.
    EXPECT_FALSE(json_nesting_exceeds(R"([[["\"[[[[[[[[\\"]]])", 3));
    EXPECT_TRUE(json_nesting_exceeds(R"([[["\\"[]]])", 3));
    // Six stray closers followed by two openers stay within a limit of 2.
    EXPECT_FALSE(json_nesting_exceeds("]]]]]][[", 2));
}

}
}
