#include "links/download_limit.h"

#include <gtest/gtest.h>

namespace skarvel::links {
namespace {

using namespace std::chrono_literals;
using Window = DownloadLimit::Window;

class DownloadLimitTest : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point now {};
    DownloadLimit limit { [this] { return now; } };
};

TEST_F(DownloadLimitTest, NoDialogWithoutARealUserAction)
{
    EXPECT_FALSE(limit.take(Window::InFront));
    limit.user_acted();
    now += 1001ms;
    EXPECT_FALSE(limit.take(Window::InFront));
}

TEST_F(DownloadLimitTest, OneDialogPerActionAndOnlyFromTheWindowInFront)
{
    limit.user_acted();
    EXPECT_FALSE(limit.take(Window::Behind));
    now += 1000ms;
    EXPECT_TRUE(limit.take(Window::InFront));
    limit.dialog_closed();
    // The action is used up: a page's second download after one click gets no dialog.
    EXPECT_FALSE(limit.take(Window::InFront));
    limit.user_acted();
    EXPECT_TRUE(limit.take(Window::InFront));
}

TEST_F(DownloadLimitTest, OneDialogAtATime)
{
    limit.user_acted();
    ASSERT_TRUE(limit.take(Window::InFront));
    limit.user_acted();
    EXPECT_FALSE(limit.take(Window::InFront));
    limit.dialog_closed();
    // An action made while the dialog was open still counts once it is gone.
    EXPECT_TRUE(limit.take(Window::InFront));
}

}
}
