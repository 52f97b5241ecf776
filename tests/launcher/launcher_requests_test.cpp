/*
 * Drives the launcher through the fixture one request at a time. `dispatch` queues a request and
 * `pump` runs it on the test thread, while the page callbacks, timers and URLs are moved by hand.
 * Outcomes are read from `status_json`, the event log, the host's operation log and the window
 * records. Covers requests while loading or online, old windows that linger, connection loss and
 * restore driven by page reports, checks on page messages, and pending sign-in callbacks.
 */
#include "launcher_fixture.h"

#include <algorithm>

namespace skarvel::launcher::testing {
namespace {

using ::testing::ElementsAre;

using LauncherRequests = LauncherFixture;

std::size_t count(const std::vector<std::string>& names, const std::string& name)
{
    // Counts exact matches only; "network_restored" would not match "network_restored/success".
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

TEST_F(LauncherRequests, OpenOnlineWhileLoadingIsBusyAndChangesNothing)
{
    // `start` leaves the launcher loading with generation 1.
    start();
    auto before = events().size();
    auto operations = host.operations.size();
    ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
    pump();
    // A plain `OpenOnline` while loading is logged twice, first as requested and then as busy. It
    // reaches the host no further.
    EXPECT_THAT(events_after(before), ElementsAre("online_requested", "online_requested/busy"));
    EXPECT_EQ(generation(), 1u);
    EXPECT_EQ(host.operations.size(), operations);
    EXPECT_EQ(status(), R"({"mode":"loading","reason":null})");
}

TEST_F(LauncherRequests, RetryWhileLoadingStartsANewAttemptAndTheOldOneTurnsStale)
{
    start();
    auto& old_page = page();
    // Keeps the first attempt's handlers alive, because the retry replaces them on the window and
    // `old_page` would otherwise refer to a freed object.
    auto old_handlers = host.window(online_window_label)->handlers;
    auto before = events().size();
    ASSERT_TRUE(launcher->dispatch(OpenOnline{true}));
    pump();
    // The retry bumps the generation to 2, and the probe is started again for it.
    EXPECT_EQ(generation(), 2u);
    EXPECT_EQ(probes, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_THAT(events_after(before), ElementsAre("retry_requested", "offline_shown", "probe_started", "online_creating",
                                          "handlers_installed/success", "navigation_queued"));

    before = events().size();
    // Navigation 7 on the old handlers belongs to generation 1, so both its events are marked
    // stale and the status stays loading.
    old_page.navigation_starting(7);
    old_page.navigation_completed(7, true, 0);
    pump();
    EXPECT_THAT(events_after(before), ElementsAre("navigation_started/stale", "navigation_finished/stale"));
    EXPECT_EQ(status(), R"({"mode":"loading","reason":null})");

    // The new attempt's page counts navigations from 1 again.
    complete_navigation(1, service_root);
    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
}

TEST_F(LauncherRequests, ShowOfflineWhileLoadingEndsTheAttempt)
{
    start();
    ASSERT_TRUE(launcher->dispatch(ShowOffline{}));
    pump();
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"manual"})");
    EXPECT_EQ(host.window(online_window_label), nullptr);
    EXPECT_TRUE(visible(offline_window_label));

    // The abandoned attempt's probe and watchdog leave no trace.
    auto before = events().size();
    // Both traces belong to the abandoned attempt: a probe result for generation 1, and the 15 s
    // watchdog firing.
    launcher->state().record_if_current(1, Phase::ProbeFinished, Outcome::Reachable, 200);
    timers->fire(15s);
    pump();
    EXPECT_EQ(events().size(), before);
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"manual"})");
}

TEST_F(LauncherRequests, ShowOfflineWhileOnlineShowsTheWorkspaceAtOnce)
{
    start_online();
    ASSERT_TRUE(launcher->dispatch(ShowOffline{}));
    pump();
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"manual"})");
    EXPECT_TRUE(visible(offline_window_label));
    EXPECT_EQ(host.window(online_window_label), nullptr);
}

TEST_F(LauncherRequests, OpenOnlineWhileOnlineShowsAndFocusesTheOnlineWindow)
{
    start_online();
    host.operations.clear();
    ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
    pump();
    // Exactly a show and then a focus: nothing is created or navigated, and the generation stays
    // 1.
    EXPECT_THAT(host.operations, ElementsAre("show online", "focus online"));
    EXPECT_EQ(generation(), 1u);
}

TEST_F(LauncherRequests, RevealCurrentShowsTheWindowOfTheCurrentFace)
{
    start();
    host.operations.clear();
    ASSERT_TRUE(launcher->dispatch(RevealCurrent{}));
    pump();
    // While the page is still loading, the current face is the offline window.
    EXPECT_THAT(host.operations, ElementsAre("show offline", "focus offline"));

    complete_navigation(1, service_root);
    host.operations.clear();
    ASSERT_TRUE(launcher->dispatch(RevealCurrent{}));
    pump();
    EXPECT_THAT(host.operations, ElementsAre("show online", "focus online"));
}

TEST_F(LauncherRequests, ALingeringOldWindowIsRecheckedTenTimesThenTheAttemptFails)
{
    start_online();
    // The old online window now lingers when destroyed. Because the fake rejects a duplicate
    // label, each create attempt by the retry fails while it remains.
    host.destroy_lingers = true;
    ASSERT_TRUE(launcher->dispatch(OpenOnline{true}));
    pump();
    for (int recheck = 0; recheck < 10; ++recheck) {
        // Each recheck arms exactly one 20 ms timer. After the tenth there is none, and the
        // attempt ends as `window_create_failed`.
        ASSERT_EQ(timers->fire(20ms), 1u) << "recheck " << recheck;
        pump();
    }
    EXPECT_EQ(timers->waiting(20ms), 0u);
    EXPECT_EQ(events().back(), "offline_shown");
    EXPECT_EQ(events().at(events().size() - 2), "window_create_failed/failed");
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed"})");
}

TEST_F(LauncherRequests, ALingeringOldWindowThatGoesAwayLetsTheAttemptProceed)
{
    start_online();
    host.destroy_lingers = true;
    ASSERT_TRUE(launcher->dispatch(OpenOnline{true}));
    pump();
    ASSERT_EQ(timers->fire(20ms), 1u);
    pump();
    // The lingering window goes away between the first and second recheck, so the second recheck
    // creates the window and queues its navigation.
    host.finish_destroying();
    ASSERT_EQ(timers->fire(20ms), 1u);
    pump();
    EXPECT_EQ(events().back(), "navigation_queued");
    complete_navigation(1, service_root);
    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
}

// Connection loss and restore --------------------------------------------------------------------

TEST_F(LauncherRequests, ConnectionLostAtTheRootWithASnapshotKeepsTheOnlineWindowInFront)
{
    start_online();
    // The loss comes at the service root with a snapshot, so the online window stays in front;
    // only the reason changes to `connection_lost`.
    report(true, snapshot_with_route);
    report(false, snapshot_with_route);
    EXPECT_EQ(status(), R"({"mode":"online","reason":"connection_lost"})");
    EXPECT_TRUE(visible(online_window_label));
    EXPECT_EQ(events().back(), "network_lost");
}

TEST_F(LauncherRequests, ConnectionLostWithoutSnapshotShowsTheWorkspaceAndKeepsThePageAlive)
{
    start_online();
    // The default snapshot is "null". Without a snapshot the workspace is shown, while the online
    // window is only hidden, with its webview made invisible, and not destroyed.
    report(false);
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"connection_lost"})");
    EXPECT_TRUE(visible(offline_window_label));
    ASSERT_NE(host.window(online_window_label), nullptr);
    EXPECT_FALSE(visible(online_window_label));
    EXPECT_FALSE(host.window(online_window_label)->webview_visible);
}

TEST_F(LauncherRequests, ConnectionLostAwayFromTheRootShowsTheWorkspaceEvenWithASnapshot)
{
    start_online();
    // The page has moved to a path below the root. This alone makes the loss show the workspace,
    // even though the snapshot is still stored as sent.
    host.set_url(online_window_label, "https://kart.skarvel.test/ruter/1");
    report(false, snapshot_with_route);
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"connection_lost"})");
    EXPECT_EQ(launcher->snapshot_json().value(),
        R"({"viewport":{"lat":59.9,"lng":10.7,"zoom":12},"route":{"id":"r1","name":" Tur ","points":[{"lat":59.9,"lng":10.7},{"lat":60,"lng":11}]}})");
}

TEST_F(LauncherRequests, RepeatedLossReportsLogTheLossOnce)
{
    start_online();
    report(false);
    // A second loss report while already lost adds no second `network_lost` event.
    report(false);
    EXPECT_EQ(count(events(), "network_lost"), 1u);
}

TEST_F(LauncherRequests, ReportsBeforeTheRevealDecideItsOutcome)
{
    start();
    // The loss arrives while the first navigation is still loading. When that navigation
    // completes, the launcher goes offline instead of revealing the online window.
    report(false);
    complete_navigation(1, service_root);
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"connection_lost"})");
    EXPECT_EQ(count(events(), "online_shown/success"), 0u);
}

TEST_F(LauncherRequests, TwoConnectedReportsStartOneRestoreCheckThatBringsTheServiceBack)
{
    start_online();
    report(false);
    report(true);
    report(true);
    // Only one 750 ms check is waiting: the second connected report does not add another, and the
    // status stays offline until it fires.
    EXPECT_EQ(timers->waiting(750ms), 1u);
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"connection_lost"})");

    timers->fire(750ms);
    pump();
    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
    EXPECT_TRUE(visible(online_window_label));
    EXPECT_FALSE(visible(offline_window_label));
    EXPECT_EQ(events().back(), "network_restored/success");
}

TEST_F(LauncherRequests, ALossReportCancelsThePendingRestoreCheck)
{
    start_online();
    report(false);
    report(true);
    report(false);
    // The loss cancelled the check scheduled by the connected report, so firing 750 ms changes
    // nothing.
    timers->fire(750ms);
    pump();
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"connection_lost"})");
    EXPECT_EQ(count(events(), "network_restored/success"), 0u);

    // A later connected report schedules a fresh check.
    report(true);
    // One connected report is enough to schedule the fresh check.
    EXPECT_EQ(timers->fire(750ms), 1u);
    pump();
    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
}

TEST_F(LauncherRequests, ARestoreCheckWithoutOnlineWindowOpensTheServiceAnew)
{
    start_online();
    report(false);
    report(true);
    // The online window is removed outright, because `destroy_lingers` is off. The restore check
    // then has no page to bring back and starts generation 2 from loading.
    host.destroy_window(online_window_label);
    timers->fire(750ms);
    pump();
    EXPECT_EQ(generation(), 2u);
    EXPECT_EQ(status(), R"({"mode":"loading","reason":null})");
}

TEST_F(LauncherRequests, ARestoreCheckWhoseDispatchFailsCanBeScheduledAgain)
{
    start_online();
    report(false);
    report(true);
    // Filling the queue with reveals makes the restore check's own dispatch fail when its timer
    // fires.
    for (std::size_t i = 0; i < launcher_queue_capacity; ++i)
        ASSERT_TRUE(launcher->dispatch(RevealCurrent{}));
    timers->fire(750ms);
    EXPECT_EQ(events().back(), "dispatch_full/failed");
    pump();
    report(true);
    // The failed dispatch does not leave a check counted as pending, so the next connected report
    // schedules one again.
    EXPECT_EQ(timers->waiting(750ms), 1u);
}

TEST_F(LauncherRequests, OpenOnlineDuringAConnectionLossOnlyAsksThePageToCheck)
{
    start_online();
    report(false);
    auto before_generation = generation();
    ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
    ASSERT_TRUE(launcher->dispatch(OpenOnline{true}));
    pump();
    // Neither the plain nor the retry request starts a new attempt; each one only evaluates the
    // check-connection script, which gives two identical scripts.
    EXPECT_EQ(generation(), before_generation);
    EXPECT_EQ(host.scripts_evaluated,
        std::vector<std::string>(2, "window.dispatchEvent(new Event('skarvel:desktop-check-connection'));"));
}

// Page messages ----------------------------------------------------------------------------------

TEST_F(LauncherRequests, PageMessagesAreCheckedBeforeTheyReachTheLauncher)
{
    start_online();
    auto before = events().size();
    std::string message = R"({"type":"skarvel.runtime.v1","connected":true,"snapshot":null})";
    // The same valid message is sent from a foreign host, then from the service host on another
    // port, then with user info in the origin. After those come a missing message and one whose
    // `connected` is a string instead of a bool.
    page().page_message("https://evil.example/", message);
    page().page_message("https://kart.skarvel.test:8443/", message);
    page().page_message("https://user@kart.skarvel.test/", message);
    page().page_message(service_root, std::nullopt);
    page().page_message(service_root, R"({"type":"skarvel.runtime.v1","connected":"true","snapshot":null})");
    // All five are dropped before queueing, so nothing waits even before the pump.
    EXPECT_EQ(launcher->queue().size(), 0u);
    pump();
    EXPECT_EQ(events().size(), before);

    report(true, snapshot_viewport_only);
    EXPECT_EQ(events().back(), "snapshot_received");
    EXPECT_EQ(launcher->snapshot_json().value(), R"({"viewport":{"lat":59.9,"lng":10.7,"zoom":12}})");
    report(true);
    // A report with a "null" snapshot replaces the stored one with null, and does not keep the
    // earlier viewport.
    EXPECT_EQ(launcher->snapshot_json().value(), "null");
}

TEST_F(LauncherRequests, ReportsOfAReplacedPageHostAreDropped)
{
    start_online();
    auto old_handlers = host.window(online_window_label)->handlers;
    ASSERT_TRUE(launcher->dispatch(OpenOnline{true}));
    pump();
    auto before = events().size();
    // The handlers of the replaced page still deliver a valid loss report with a snapshot. It is
    // dropped entirely: no events and no stored snapshot.
    old_handlers->page_message(service_root,
        R"({"type":"skarvel.runtime.v1","connected":false,"snapshot":)" + snapshot_viewport_only + "}");
    pump();
    EXPECT_EQ(events().size(), before);
    EXPECT_EQ(launcher->snapshot_json().value(), "null");
}

TEST_F(LauncherRequests, ANewAttemptKeepsTheStoredSnapshot)
{
    start_online();
    report(true, snapshot_viewport_only);
    ASSERT_TRUE(launcher->dispatch(OpenOnline{true}));
    pump();
    // A retry keeps the snapshot stored by the previous page.
    EXPECT_EQ(launcher->snapshot_json().value(), R"({"viewport":{"lat":59.9,"lng":10.7,"zoom":12}})");
}

// Sign-in callbacks ------------------------------------------------------------------------------

Url callback_url(std::string_view code)
{
    return Url::parse("https://kart.skarvel.test/auth/callback?code=" + std::string(code) + "&next=%2Fkart").value();
}

TEST_F(LauncherRequests, APendingCallbackIsLoadedInsteadOfTheRootAndClearedOnceLoaded)
{
    EXPECT_TRUE(launcher->remember_callback(callback_url("abc")));
    // Remembering the same callback again answers false.
    EXPECT_FALSE(launcher->remember_callback(callback_url("abc")));
    start();
    // The first attempt navigates to the pending callback instead of the service root.
    EXPECT_EQ(host.operations.back(), "navigate online " + callback_url("abc").href());
    complete_navigation(1, callback_url("abc").href());
    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
    auto state = launcher->state().lock();
    ASSERT_TRUE(state);
    // Once the callback page has loaded, neither a pending nor an armed callback remains.
    EXPECT_FALSE((*state)->pending_callback);
    EXPECT_FALSE((*state)->armed_callback);
}

TEST_F(LauncherRequests, ACallbackWhileOnlineIsFollowedAndWatched)
{
    start_online();
    ASSERT_TRUE(launcher->remember_callback(callback_url("xyz")));
    ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
    pump();
    EXPECT_EQ(host.window(online_window_label)->url, callback_url("xyz").href());
    EXPECT_EQ(events().back(), "navigation_queued");
    // Two 15 s timers are now waiting.
    EXPECT_EQ(timers->waiting(15s), 2u);

    // The callback page never finishes loading: the link still waits, and the workspace is told.
    timers->fire(15s);
    pump();
    // The workspace status carries `signInWaiting` while the callback has not loaded.
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed","signInWaiting":true})");
    EXPECT_EQ(count(events(), "watchdog_elapsed/timeout"), 1u);
}

TEST_F(LauncherRequests, ACallbackThatLoadsDisarmsItsWatchdog)
{
    start_online();
    ASSERT_TRUE(launcher->remember_callback(callback_url("xyz")));
    ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
    pump();
    // This is the online page's second navigation, so its id is 2. Completing it at the callback
    // URL disarms the watchdog, and firing 15 s then logs no timeout.
    complete_navigation(2, callback_url("xyz").href());
    timers->fire(15s);
    pump();
    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
    EXPECT_EQ(count(events(), "watchdog_elapsed/timeout"), 0u);
}


TEST_F(LauncherRequests, ACallbackWhileOfflineWaitsForTheNetworkAndIsFollowedWhenTheServiceOpens)
{
    start();
    // A failed navigation with status -1 ends the attempt offline with `load_failed`.
    complete_navigation(1, service_root, false, -1);
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed"})");

    ASSERT_TRUE(launcher->remember_callback(callback_url("abc")));
    ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
    pump();
    // Even after a failed load, the next attempt takes the remembered callback instead of the
    // root.
    EXPECT_EQ(host.operations.back(), "navigate online " + callback_url("abc").href());
    complete_navigation(2, callback_url("abc").href(), false, -1);
    // The callback failed to load too; it stays waiting, and `callback_received` is logged only
    // once.
    EXPECT_EQ(status(), R"({"mode":"offline","reason":"load_failed","signInWaiting":true})");
    EXPECT_EQ(count(events(), "callback_received"), 1u);

    ASSERT_TRUE(launcher->dispatch(OpenOnline{true}));
    pump();
    // The retry again targets the same callback, because it was never cleared. Navigation 3 loads
    // it and the launcher goes online.
    EXPECT_EQ(host.operations.back(), "navigate online " + callback_url("abc").href());
    complete_navigation(3, callback_url("abc").href());
    EXPECT_EQ(status(), R"({"mode":"online","reason":null})");
}

}
}
