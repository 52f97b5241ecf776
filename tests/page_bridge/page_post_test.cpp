/*
 * Tests host::message_of_page_post, which must return the text after a post's leading token only
 * when that token matches the webview's token exactly, and accept_page_message, which must refuse
 * deeply nested JSON. The first test runs a table of posts against one token and compares the
 * returned message, or its absence, with the expected one. The second test builds bracket nesting
 * at growing depths, both bare and as an envelope's snapshot, and expects every text within the
 * size limit to be refused.
 */
#include "page_bridge/page_message.h"
#include "host/page_post.h"

#include <gtest/gtest.h>

#include <string>

namespace skarvel::page_bridge {
namespace {

const std::string token = "0f6d6b2e-3c1a-4d7e-9b2f-5a8c1e4d7b90";
const std::string envelope = R"({"type":"skarvel.runtime.v1","connected":true,"snapshot":null})";
const links::ServiceOrigin service { "kart.skarvel.test", 443 };

TEST(PagePost, CarriesTheMessageOnlyBehindTheWebviewsToken)
{
    struct Case {
        std::string name;
        std::string post;
        std::optional<std::string> message;
    };
    std::string other_token = token;
    // Changing only the last character keeps the length and every earlier character, so a check on
    // a prefix or on the length alone would let this token through.
    other_token.back() = '1';
    const Case cases[] = {
        { "token and message", token + envelope, envelope },
        { "token and empty message", token, "" },
        { "message at the limit", token + std::string(max_message_bytes, ' '), std::string(max_message_bytes, ' ') },
        { "message one byte over", token + std::string(max_message_bytes + 1, ' '), std::nullopt },
        { "another token", other_token + envelope, std::nullopt },
        { "token cut short", token.substr(0, 35), std::nullopt },
        { "nothing", "", std::nullopt },
        { "raw message without token", envelope, std::nullopt },
        // What the raw handler gets when a page posts JSON of its own making.
        { "old JSON wrapper", R"({"token":")" + token + R"(","message":"x"})", std::nullopt },
        { "token in upper case", "0F6D6B2E-3C1A-4D7E-9B2F-5A8C1E4D7B90" + envelope, std::nullopt },
    };
    for (const auto& c : cases) {
        // The result is rebuilt as an optional std::string so EXPECT_EQ can compare it directly
        // with the table's expected value and print both on failure.
        auto got = host::message_of_page_post(c.post, token);
        EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, c.message) << c.name;
    }
    // With "short" as the expected token, the post that the first case accepts is refused, because
    // the post does not begin with that token.
    EXPECT_FALSE(host::message_of_page_post(token + envelope, "short"));
}

TEST(PagePost, NestingBeyondTheEnvelopesDepthIsRefusedWithoutRecursion)
{
    // Deep enough to overflow the stack of any recursive reader, and within the size limit.
    for (std::size_t depth : { 7u, 1000u, 200'000u }) {
        std::string nested = std::string(depth, '[') + std::string(depth, ']');
        std::string in_object = R"({"type":"skarvel.runtime.v1","connected":true,"snapshot":)" + std::string(depth, '[')
            + std::string(depth, ']') + "}";
        for (const auto& text : { nested, in_object }) {
            // Texts longer than max_message_bytes are skipped, so any refusal comes from the
            // nesting check rather than the size limit.
            if (text.size() > max_message_bytes)
                continue;
            // The page address and the service origin are the same for every depth, so only the
            // nesting can differ between accepted and refused texts.
            EXPECT_FALSE(accept_page_message("https://kart.skarvel.test/", text, service)) << depth;
        }
    }
}

}
}
