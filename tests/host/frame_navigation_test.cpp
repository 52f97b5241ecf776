#include "host/frame_navigation.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace skarvel::host {
namespace {

TEST(FrameNavigation, OnlyWhatFramesShowWaitsForLaterStages)
{
    // Every other target is decided before its navigation starts: about: pages are committed
    // without any answer the program could refuse, and custom schemes never reach the network.
    const std::pair<std::string_view, bool> cases[] = {
        { "https://www.yr.no/nb", true },
        { "http://127.0.0.1:8080/", true },
        { "data:text/html,<p>x</p>", true },
        { "blob:https://kart.skarvel.no/4f0c", true },
        { "about:srcdoc", true },
        { "about:blank", false },
        { "about:blank#x", false },
        { "about:foo", false },
        { "ABOUT:SRCDOC", false },
        { "about:srcdoc#x", false },
        { "skarvel-app://localhost/index.html", false },
        { "mailto:post@skarvel.no", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "not a url", false },
    };
    for (const auto& [target, frame] : cases)
        EXPECT_EQ(may_be_frame_navigation(target), frame) << target;
}

}
}
