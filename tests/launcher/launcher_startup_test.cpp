/*
 * Drives a Launcher through its startup paths using the shared fixture's scripted host, timers and
 * page callbacks. It checks the status JSON, window visibility, host operations and the recorded
 * event log. Each test calls start(), which shows the offline window and creates a hidden online
 * window that navigates to the service root. complete_navigation then reports a page load: a
 * successful load of the service origin reveals the online window and removes the offline one.
 * Failed window creation, handler installation, navigation or showing, or the 15s watchdog firing,
 * leave the launcher offline with reason load_failed; tests simulate these by naming host
 * operations in host.failing_operations.
 */
#include "launcher_fixture.h"

#include <algorithm>

namespace skarvel::launcher::testing {
namespace {

using ::testing::ElementsAre;

using LauncherStartup = LauncherFixture;

TEST_F(LauncherStartup, HealthyStartRevealsTheServiceAndLogsTheTypicalSequence)
{
    // Before start() the state still holds the initial starting/startup pair.
    EXPECT_EQ(status(), R"({"mode":"starting","reason":"startup"})");
    start();
    EXPECT_EQ(status(), R"({"mode":"loading","reason":null})");
    // While the service page loads, only the offline window is visible; the online window already
    // exists but stays hidden.
    EXPECT_TRUE(visible(offline_window_label));
    ASSERT_NE(host.window(online_window_label), nullptr);
    EXPECT_FALSE(visible(online_window_label));
    EXPECT_EQ(host.operations.back(), "navigate online " + service_root);
    // Starting the online attempt launches exactly one reachability probe, in parallel with the
    // load.
    EXPECT_EQ(probes, std::vector<std::uint64_t>{1});

    // Navigation id 1 is the first load; only its successful completion at the service root moves
    // the mode to online.
    complete_navigation(1, service_root);

    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
    EXPECT_TRUE(visible(online_window_label));
    EXPECT_TRUE(host.window(online_window_label)->webview_visible);
    EXPECT_EQ(host.window(offline_window_label), nullptr);
    // offline_shown is logged twice: once at boot and again when the online request begins, before
    // the probe and window creation.
    EXPECT_THAT(events(),
        ElementsAre("boot", "offline_shown", "online_requested", "offline_shown", "probe_started", "online_creating",
            "handlers_installed/success", "navigation_queued", "navigation_started", "navigation_finished/success",
            "online_shown/success"));
    // Index 9 is the navigation_finished entry; a successful load records web error status 0
    // there.
    EXPECT_EQ(diagnostics()["events"][9]["webErrorStatus"], 0);
}

// The online page's first load waits for the offline page's first drawing, or for the wait to
// end; the load watchdog counts from the online window's creation all the same, and later
// attempts no longer wait.
TEST_F(LauncherStartup, TheOnlinePageLoadWaitsForTheOfflineMapToBeDrawn)
{
    auto config = fixture_config();
    config.online_load_waits_for_offline_drawing = 3s;
    launcher = Launcher::create(host, runtime, std::move(config));
    // The operations are counted rather than checking only the last one, because both the drawing
    // signal and the wait timer could issue a navigation and exactly one is allowed.
    auto navigations = [&] { return std::ranges::count(host.operations, "navigate online " + service_root); };

    start();
    ASSERT_NE(host.window(online_window_label), nullptr);
    // With the drawing wait configured, the window is created but no navigation is issued yet,
    // while the 15s load watchdog is already waiting.
    EXPECT_EQ(navigations(), 0);
    EXPECT_EQ(timers->waiting(15s), 1u);
    EXPECT_EQ(status(), R"({"mode":"loading","reason":null})");

    // The drawing signal ends the wait early, so the navigation goes out at once.
    ASSERT_TRUE(launcher->dispatch(OfflinePageDrawn {}));
    pump();
    EXPECT_EQ(navigations(), 1);
    // The 3s wait timer is still queued; firing it after the signal must not navigate a second
    // time.
    EXPECT_EQ(timers->fire(3s), 1u);
    pump();
    EXPECT_EQ(navigations(), 1);
    complete_navigation(1, service_root);
    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
    EXPECT_THAT(events(),
        ElementsAre("boot", "offline_shown", "online_requested", "offline_shown", "probe_started", "online_creating",
            "handlers_installed/success", "navigation_queued", "navigation_started", "navigation_finished/success",
            "online_shown/success"));
}

TEST_F(LauncherStartup, AnOfflinePageThatNeverSaysItDrewHoldsTheOnlineLoadOnlyForTheWait)
{
    auto config = fixture_config();
    config.online_load_waits_for_offline_drawing = 3s;
    launcher = Launcher::create(host, runtime, std::move(config));

    start();
    // While the 3s wait runs, the navigation is held back.
    EXPECT_NE(host.operations.back(), "navigate online " + service_root);
    EXPECT_EQ(timers->fire(3s), 1u);
    pump();
    EXPECT_EQ(host.operations.back(), "navigate online " + service_root);
    // The watchdog counts from window creation, not from the delayed navigation, so it still falls
    // back offline after the full 15s.
    EXPECT_EQ(timers->fire(15s), 1u);
    pump();
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed"})");

    // A retry navigates immediately and starts no drawing wait: only the first load of the run
    // waits.
    ASSERT_TRUE(launcher->dispatch(OpenOnline { false }));
    pump();
    EXPECT_EQ(host.operations.back(), "navigate online " + service_root);
    EXPECT_EQ(timers->waiting(3s), 0u);
}

TEST_F(LauncherStartup, TheOnlineWindowIsBuiltHiddenWithTheProductIdentity)
{
    start();
    // The window starts hidden on about:blank; the service page arrives only through the later
    // navigate operation.
    const auto& settings = host.window(online_window_label)->settings;
    EXPECT_EQ(settings.title, "Skarvel");
    EXPECT_EQ(settings.first_url, "about:blank");
    EXPECT_EQ(settings.initial_visibility, host::Visibility::Hidden);
    EXPECT_EQ(settings.user_agent, "SkarvelDesktop/0.1.0-beta.5");
    EXPECT_EQ(settings.command_channel, host::CommandChannel::None);
    EXPECT_EQ(settings.document_start_scripts.size(), 2u);
    EXPECT_EQ(settings.inner_size.width, 1280);
    EXPECT_EQ(settings.minimum_size.height, 580);
    EXPECT_EQ(settings.background.blue, 44);
}

TEST_F(LauncherStartup, AFailedLoadFallsBackOffline)
{
    start();
    // The extra arguments mark the load as failed with web error status 2, which the finished
    // event stores.
    complete_navigation(1, service_root, false, 2);
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed"})");
    EXPECT_EQ(host.window(online_window_label), nullptr);
    EXPECT_TRUE(visible(offline_window_label));
    EXPECT_EQ(events().at(9), "navigation_finished/failed");
    EXPECT_EQ(diagnostics()["events"][9]["webErrorStatus"], 2);
}

TEST_F(LauncherStartup, TheBlankDocumentAndOffOriginLoadsChangeNothing)
{
    start();
    // Completions for about:blank and for another origin are each logged as failed, yet neither
    // changes the mode or reveals the window.
    complete_navigation(1, "about:blank");
    complete_navigation(2, "https://other.example/");
    EXPECT_EQ(status(), R"({"mode":"loading","reason":null})");
    EXPECT_FALSE(visible(online_window_label));
    auto log = events();
    EXPECT_EQ(std::count(log.begin(), log.end(), "navigation_finished/failed"), 2);
}

TEST_F(LauncherStartup, ALoadWhoseAddressCannotBeReadIsNotTakenForTheService)
{
    start();
    // With the current-URL query failing, the launcher cannot confirm the origin, so even a
    // successful completion at the service root is logged as failed.
    host.failing_operations.insert("current_url online");
    complete_navigation(1, service_root);
    EXPECT_EQ(status(), R"({"mode":"loading","reason":null})");
    EXPECT_EQ(events().back(), "navigation_finished/failed");
}

TEST_F(LauncherStartup, CompletionsOfSupersededOrCancelledNavigationsAreNotTakenForTheLoad)
{
    start();
    // Navigation 2 starts after 1, so 1's later success is logged as stale and 2's
    // operation-cancelled completion as cancelled; neither counts as the load.
    page().navigation_starting(1);
    page().navigation_starting(2);
    host.set_url(online_window_label, service_root);
    page().navigation_completed(1, true, 0);
    page().navigation_completed(2, false, web_error_operation_cancelled);
    pump();
    EXPECT_EQ(status(), R"({"mode":"loading","reason":null})");
    EXPECT_THAT(events_after(8), ElementsAre("navigation_started", "navigation_started", "navigation_finished/stale",
                                     "navigation_finished/cancelled"));
}

TEST_F(LauncherStartup, TheLoadWatchdogFallsBackOfflineOnlyForTheCurrentLoadingAttempt)
{
    start();
    // The watchdog firing during the first attempt falls back offline and removes the online
    // window.
    EXPECT_EQ(timers->fire(15s), 1u);
    pump();
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed"})");
    EXPECT_THAT(events_after(8), ElementsAre("watchdog_elapsed/timeout", "offline_shown"));
    EXPECT_EQ(host.window(online_window_label), nullptr);

    // The second attempt loads; its own watchdog then elapsing must leave both the mode and the
    // log untouched.
    ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
    pump();
    complete_navigation(1, service_root);
    auto before = events().size();
    EXPECT_EQ(timers->fire(15s), 1u);
    pump();
    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
    EXPECT_EQ(events().size(), before);
}

TEST_F(LauncherStartup, HandlerInstallationFailureFallsBackOffline)
{
    // Failing handler installation stops the attempt before any navigation; the failure is logged
    // just before the return to offline.
    host.failing_operations.insert("set_page_handlers online");
    start();
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed"})");
    EXPECT_EQ(events().back(), "offline_shown");
    EXPECT_EQ(events().at(events().size() - 2), "handler_install_failed/failed");
}

TEST_F(LauncherStartup, WindowBuildFailureFallsBackOffline)
{
    host.failing_operations.insert("create online");
    start();
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed"})");
    // Window creation failure is logged straight after online_creating, then the offline window is
    // shown again.
    EXPECT_THAT(events_after(5), ElementsAre("online_creating", "window_create_failed/failed", "offline_shown"));
}

TEST_F(LauncherStartup, NavigationRequestFailureFallsBackOffline)
{
    // A refused navigate request also discards the online window.
    host.failing_operations.insert("navigate online");
    start();
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed"})");
    EXPECT_EQ(host.window(online_window_label), nullptr);
}

TEST_F(LauncherStartup, OfflineWindowFailuresAreReportedWithTheirTexts)
{
    host.failing_operations.insert("create offline");
    // Creation and showing failures each return their own user-facing text; only the successful
    // call is logged.
    EXPECT_EQ(launcher->show_offline_window().error(), "Kartet uten nett kunne ikke åpnes.");
    host.failing_operations.clear();
    ASSERT_TRUE(launcher->show_offline_window());
    host.failing_operations.insert("show offline");
    EXPECT_EQ(launcher->show_offline_window().error(), "Kartet uten nett kunne ikke vises.");
    EXPECT_THAT(events(), ElementsAre("offline_shown"));
}

TEST_F(LauncherStartup, AnOnlineWindowThatCannotBeShownKeepsTheOfflineWorkspace)
{
    start();
    // Showing fails only after a successful service load, so the launcher stays on the offline
    // window and never logs online_shown/success.
    host.failing_operations.insert("show online");
    complete_navigation(1, service_root);
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed"})");
    EXPECT_TRUE(visible(offline_window_label));
    auto log = events();
    EXPECT_EQ(std::count(log.begin(), log.end(), "online_shown/success"), 0);
}

}
}
