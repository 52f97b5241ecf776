#include "app/application_context.h"
#include "app/application_menu.h"

#include <gtest/gtest.h>

namespace skarvel::app {
namespace {

TEST(ApplicationContextTest, BuildsFromTheBuildConfiguration)
{
    auto context = build_application_context();
    ASSERT_TRUE(context) << context.error();
    EXPECT_EQ(context->product_name, "Skarvel");
    EXPECT_EQ(context->version_text, "0.1.0-beta.5");
    EXPECT_EQ(context->version.minor, 1u);
    EXPECT_EQ(context->version.pre_release, "beta.5");
    EXPECT_EQ(context->identifier.size(), 18u);
    EXPECT_EQ(context->capability, "local-desktop");
    EXPECT_EQ(context->deep_link_schemes, std::vector<std::string> { "skarvel" });
}

TEST(ApplicationContextTest, SemanticVersions)
{
    struct Case {
        const char* text;
        bool valid;
    };
    for (auto [text, valid] : {
             Case { "0.1.0-beta.5", true },
             Case { "1.2.3", true },
             Case { "1.2", false },
             Case { "01.2.3", false },
             Case { "1.2.3-", false },
             Case { "1.2.3-beta..5", false },
             Case { "1.2.3-beta.05", false },
             Case { "1.2.x", false },
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_semantic_version(text).has_value(), valid);
    }
}

TEST(ApplicationMenuTest, KartWithItsThreeItemsAndTheQuitItem)
{
    auto menu = application_menu();
    EXPECT_EQ(menu.title, "Kart");
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].id, "online");
    EXPECT_EQ(menu.items[0].text, "Kart");
    EXPECT_EQ(menu.items[0].accelerator, "CmdOrCtrl+1");
    EXPECT_EQ(menu.items[1].id, "offline");
    EXPECT_EQ(menu.items[1].text, "Kart uten nett");
    EXPECT_EQ(menu.items[1].accelerator, "CmdOrCtrl+2");
    EXPECT_EQ(menu.items[2].id, "retry");
    EXPECT_EQ(menu.items[2].text, "Prøv på nytt");
    EXPECT_EQ(menu.items[2].accelerator, "CmdOrCtrl+R");
    EXPECT_EQ(menu.quit_text, "Avslutt Skarvel");
}

}
}
