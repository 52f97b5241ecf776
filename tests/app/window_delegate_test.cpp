#include "app/window_delegate.h"

#include "../launcher/fake_webview_host.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace skarvel::app {
namespace {

class RecordingOpener final : public links::ExternalOpener {
public:
    void open(std::string url) override { opened.push_back(std::move(url)); }
    std::vector<std::string> opened;
};

const links::ServiceOrigin service { .host = "kart.example.no", .port = 443 };

TEST(WindowDelegateTest, EachWindowShowsItsOwnOriginAndHandsPlainWebLinksToTheBrowser)
{
    struct Case {
        Face face;
        const char* url;
        host::Decision decision;
        const char* opened;
    };
    for (auto [face, url, decision, opened] : {
             Case { Face::Offline, "skarvel-app://localhost/index.html", host::Decision::Allow, nullptr },
             Case { Face::Offline, "https://kart.example.no/", host::Decision::Deny, "https://kart.example.no/" },
             Case { Face::Online, "https://kart.example.no/kart?x=1", host::Decision::Allow, nullptr },
             Case { Face::Online, "about:blank", host::Decision::Allow, nullptr },
             Case { Face::Online, "https://www.example.org/", host::Decision::Deny, "https://www.example.org/" },
             Case { Face::Online, "mailto:post@example.org", host::Decision::Deny, nullptr },
             Case { Face::Online, "skarvel-app://localhost/index.html", host::Decision::Deny, nullptr },
             Case { Face::Online, "https://user:secret@www.example.org/", host::Decision::Deny, nullptr },
         }) {
        SCOPED_TRACE(url);
        launcher::testing::FakeWebviewHost host;
        auto opener = std::make_shared<RecordingOpener>();
        WindowDelegate delegate(face, host, service, opener);
        EXPECT_EQ(delegate.decide_navigation(url, host::Trigger::User), decision);
        EXPECT_EQ(opener->opened, opened ? std::vector<std::string> { opened } : std::vector<std::string> {});
    }
}

TEST(WindowDelegateTest, PagesAndTheirFramesNeverOpenTheBrowserOnTheirOwn)
{
    launcher::testing::FakeWebviewHost host;
    auto opener = std::make_shared<RecordingOpener>();
    WindowDelegate delegate(Face::Online, host, service, opener);
    EXPECT_EQ(delegate.decide_navigation("https://video.example.org/embed/1", host::Trigger::Page), host::Decision::Deny);
    EXPECT_EQ(delegate.decide_new_window("https://ads.example.org/", host::Trigger::Page), host::Decision::Deny);
    EXPECT_EQ(delegate.decide_navigation("https://kart.example.no/kart", host::Trigger::Page), host::Decision::Allow);
    EXPECT_TRUE(opener->opened.empty());
}

TEST(WindowDelegateTest, NewWindowsAreNeverCreated)
{
    launcher::testing::FakeWebviewHost host;
    auto opener = std::make_shared<RecordingOpener>();
    WindowDelegate delegate(Face::Online, host, service, opener);
    EXPECT_EQ(delegate.decide_new_window("https://kart.example.no/hjelp", host::Trigger::User), host::Decision::Deny);
    EXPECT_EQ(delegate.decide_new_window("javascript:alert(1)", host::Trigger::User), host::Decision::Deny);
    EXPECT_EQ(opener->opened, std::vector<std::string> { "https://kart.example.no/hjelp" });
}

}
}
