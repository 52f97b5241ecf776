#include "app/window_delegate.h"

#include "../launcher/fake_webview_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace skarvel::app {
namespace {

class RecordingOpener final : public host::ExternalOpener {
public:
    void open(std::string url) override { opened.push_back(std::move(url)); }
    std::vector<std::string> opened;
};

const links::ServiceOrigin service { .host = "kart.example.no", .port = 443 };

// A budget that a user action has just opened, on a hand-moved clock.
struct OpenBudget {
    std::chrono::steady_clock::time_point now {};
    std::shared_ptr<links::ExternalOpenLimit> limit = std::make_shared<links::ExternalOpenLimit>([this] { return now; });
    std::shared_ptr<links::DownloadLimit> downloads = std::make_shared<links::DownloadLimit>([this] { return now; });
};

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
        OpenBudget budget;
        WindowDelegate delegate(face, host, service, opener, budget.limit, budget.downloads);
        delegate.user_acted();
        EXPECT_EQ(delegate.decide_navigation(url, host::Trigger::User), decision);
        EXPECT_EQ(opener->opened, opened ? std::vector<std::string> { opened } : std::vector<std::string> {});
    }
}

TEST(WindowDelegateTest, OnlyTheProgramsOwnPagesMayReadThePosition)
{
    struct Case {
        Face face;
        const char* url;
        host::Decision decision;
    };
    for (auto [face, url, decision] : {
             Case { Face::Offline, "skarvel-app://localhost/index.html", host::Decision::Allow },
             Case { Face::Offline, "https://kart.example.no/", host::Decision::Deny },
             Case { Face::Online, "https://kart.example.no/kart", host::Decision::Deny },
             Case { Face::Online, "about:blank", host::Decision::Deny },
             Case { Face::Online, "skarvel-app://localhost.example.org/index.html", host::Decision::Deny },
         }) {
        SCOPED_TRACE(url);
        launcher::testing::FakeWebviewHost host;
        OpenBudget budget;
        WindowDelegate delegate(face, host, service, std::make_shared<RecordingOpener>(), budget.limit, budget.downloads);
        EXPECT_EQ(delegate.decide_geolocation(url), decision);
    }
}

TEST(WindowDelegateTest, PagesAndTheirFramesNeverOpenTheBrowserOnTheirOwn)
{
    launcher::testing::FakeWebviewHost host;
    auto opener = std::make_shared<RecordingOpener>();
    OpenBudget budget;
    WindowDelegate delegate(Face::Online, host, service, opener, budget.limit, budget.downloads);
    delegate.user_acted();
    EXPECT_EQ(delegate.decide_navigation("https://video.example.org/embed/1", host::Trigger::Page), host::Decision::Deny);
    EXPECT_EQ(delegate.decide_new_window("https://ads.example.org/", host::Trigger::Page), host::Decision::Deny);
    EXPECT_EQ(delegate.decide_navigation("https://kart.example.no/kart", host::Trigger::Page), host::Decision::Allow);
    EXPECT_TRUE(opener->opened.empty());
}

TEST(WindowDelegateTest, NewWindowsAreNeverCreated)
{
    launcher::testing::FakeWebviewHost host;
    auto opener = std::make_shared<RecordingOpener>();
    OpenBudget budget;
    WindowDelegate delegate(Face::Online, host, service, opener, budget.limit, budget.downloads);
    delegate.user_acted();
    EXPECT_EQ(delegate.decide_new_window("https://kart.example.no/hjelp", host::Trigger::User), host::Decision::Deny);
    EXPECT_EQ(delegate.decide_new_window("javascript:alert(1)", host::Trigger::User), host::Decision::Deny);
    EXPECT_EQ(opener->opened, std::vector<std::string> { "https://kart.example.no/hjelp" });
}


// Script the program runs in the page counts as a gesture to the engine; only real input opens
// the browser, once per action and never more than once a second, across both windows.
TEST(WindowDelegateTest, TheBrowserOpensOncePerUserActionAndAtMostOnceASecond)
{
    launcher::testing::FakeWebviewHost host;
    auto opener = std::make_shared<RecordingOpener>();
    OpenBudget budget;
    WindowDelegate online(Face::Online, host, service, opener, budget.limit, budget.downloads);
    WindowDelegate offline(Face::Offline, host, service, opener, budget.limit, budget.downloads);
    auto open_many = [&](WindowDelegate& delegate, int count) {
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(delegate.decide_new_window("https://www.example.org/" + std::to_string(i), host::Trigger::User),
                host::Decision::Deny);
    };

    open_many(online, 50);
    EXPECT_TRUE(opener->opened.empty());

    online.user_acted();
    open_many(online, 50);
    open_many(offline, 50);
    EXPECT_EQ(opener->opened, std::vector<std::string> { "https://www.example.org/0" });

    // A second action within the second does not lift the interval; after it, one more opens.
    budget.now += std::chrono::milliseconds(500);
    offline.user_acted();
    open_many(offline, 5);
    EXPECT_EQ(opener->opened.size(), 1u);
    budget.now += std::chrono::milliseconds(500);
    open_many(offline, 5);
    EXPECT_EQ(opener->opened.size(), 2u);

    // An action goes stale after a second unused.
    online.user_acted();
    budget.now += std::chrono::milliseconds(1001);
    open_many(online, 1);
    EXPECT_EQ(opener->opened.size(), 2u);
}

// A user action in either window opens one save dialog, only for the window in front; both
// windows share one dialog at a time.
TEST(WindowDelegateTest, DownloadsAskOncePerUserActionFromTheWindowInFront)
{
    launcher::testing::FakeWebviewHost host;
    auto opener = std::make_shared<RecordingOpener>();
    OpenBudget budget;
    WindowDelegate online(Face::Online, host, service, opener, budget.limit, budget.downloads);
    WindowDelegate offline(Face::Offline, host, service, opener, budget.limit, budget.downloads);

    EXPECT_EQ(online.decide_download(true), host::Decision::Deny);
    offline.user_acted();
    EXPECT_EQ(online.decide_download(false), host::Decision::Deny);
    EXPECT_EQ(online.decide_download(true), host::Decision::Allow);
    online.user_acted();
    EXPECT_EQ(offline.decide_download(true), host::Decision::Deny);
    online.download_dialog_closed();
    EXPECT_EQ(offline.decide_download(true), host::Decision::Allow);
    offline.download_dialog_closed();
    EXPECT_EQ(offline.decide_download(true), host::Decision::Deny);
}

}
}
