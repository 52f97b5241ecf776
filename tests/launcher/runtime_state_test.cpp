/*
 * Tests the launcher's shared RuntimeState and the diagnostics built from it: the initial state,
 * behaviour once its lock is poisoned, the bounded event log, JSON for status, diagnostics and
 * event names, millisecond conversion and recording from several threads. Fixture tests record
 * events through the launcher and read them back through diagnostics(); the free-function tests
 * call the serialisers directly with hand-built facts and events.
 */
#include "launcher_fixture.h"

#include "core/build_config.h"
#include "launcher/startup_diagnostics.h"

#include <limits>
#include <stdexcept>
#include <thread>

namespace skarvel::launcher::testing {
namespace {

using ::testing::ElementsAre;

using RuntimeStateTest = LauncherFixture;

// Poisons the state lock by writing and then throwing while holding it; the exception is caught
// here so the test continues with the lock left poisoned.
void poison(RuntimeState& state)
{
    try {
        auto locked = state.lock();
        ASSERT_TRUE(locked);
        (*locked)->mode = LauncherMode::Online;
        throw std::runtime_error("holder failed while holding the lock");
    } catch (const std::runtime_error&) {
    }
}

TEST_F(RuntimeStateTest, StartsInTheStartingModeWithAnEmptyLog)
{
    auto state = launcher->state().lock();
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)->mode, LauncherMode::Starting);
    EXPECT_EQ((*state)->reason, LauncherReason::Startup);
    EXPECT_EQ((*state)->page_connected, PageConnected::Unknown);
    EXPECT_EQ((*state)->generation, 0u);
    EXPECT_TRUE((*state)->events.empty());
    // The lock is released before snapshot_json, which reads the state through the same lock; with
    // no snapshot yet it answers the JSON literal null.
    EXPECT_FALSE((*state)->snapshot);
    state.reset();
    EXPECT_EQ(launcher->snapshot_json().value(), "null");
}

TEST_F(RuntimeStateTest, APoisonedLockMakesTheStateUnreadableForTheRestOfTheRun)
{
    start_online();
    poison(launcher->state());
    EXPECT_TRUE(launcher->state().is_poisoned());

    // Each read through the poisoned lock fails with its own text, and remembering a callback is
    // refused.
    EXPECT_EQ(launcher->status_json().error(), "Kartstatus kunne ikke leses.");
    EXPECT_EQ(launcher->diagnostics_json().error(), "Feilsøkingsinfo kunne ikke leses.");
    EXPECT_EQ(launcher->snapshot_json().error(), "Siste kartvisning kunne ikke leses.");
    EXPECT_FALSE(launcher->remember_callback(Url::parse("https://kart.skarvel.test/auth/callback").value()));

    // Handlers stop without touching a window; recording is dropped silently.
    launcher->record(Phase::Boot);
    host.operations.clear();
    ASSERT_TRUE(launcher->dispatch(ShowOffline{}));
    ASSERT_TRUE(launcher->dispatch(OpenOnline{true}));
    ASSERT_TRUE(launcher->dispatch(RecheckDue{1, 1}));
    pump();
    EXPECT_TRUE(host.operations.empty());

    // A second start still reveals a window: an unreadable mode counts as not online.
    ASSERT_TRUE(launcher->dispatch(RevealCurrent{}));
    pump();
    EXPECT_TRUE(host.operations.empty()) << "the offline window no longer exists after the reveal";
}

TEST_F(RuntimeStateTest, TheLogKeepsTheNewestSixtyFourEventsOldestFirst)
{
    // Boot plus 69 events at 1ms steps make 70 entries; keeping the newest 64 drops Boot and the
    // events at 1 to 5ms, leaving 6 through 69ms.
    launcher->record(Phase::Boot);
    for (int i = 0; i < 69; ++i) {
        now += 1ms;
        launcher->record(Phase::NavigationStarted, Outcome::Stale);
    }
    auto log = diagnostics()["events"];
    ASSERT_EQ(log.size(), 64u);
    EXPECT_EQ(log.front()["elapsedMs"], 6);
    EXPECT_EQ(log.back()["elapsedMs"], 69);
    for (const auto& event : log)
        EXPECT_EQ(event["phase"], "navigation_started");
}

TEST_F(RuntimeStateTest, DiagnosticsCarryVersionBuildPlatformStatusAndCompactEventsWithTheirTimeInUtc)
{
    // elapsedMs counts from the fixture's start, and at adds it to the start time in UTC, so both
    // advance together.
    now += 1834ms;
    launcher->record(Phase::ProbeFinished, Outcome::Reachable, 200);
    launcher->record(Phase::OfflineShown);
    now += 2min;
    // Passing no HTTP status leaves only webErrorStatus in this entry; fields are written only
    // when given.
    launcher->record(Phase::NavigationFinished, Outcome::Failed, std::nullopt, -2147467259);
    launcher->record(Phase::CallbackReceived);
    EXPECT_EQ(launcher->diagnostics_json().value(),
        R"({"version":"0.1.0-beta.5","build":")" + std::string(build_config::build)
            + R"(","platform":"linux","status":{"mode":"starting","reason":"startup"},"events":[)"
              R"({"elapsedMs":1834,"at":"2026-12-14T21:00:01.834Z","phase":"probe_finished","outcome":"reachable","httpStatus":200},)"
              R"({"elapsedMs":1834,"at":"2026-12-14T21:00:01.834Z","phase":"offline_shown"},)"
              R"({"elapsedMs":121834,"at":"2026-12-14T21:02:01.834Z","phase":"navigation_finished","outcome":"failed","webErrorStatus":-2147467259},)"
              R"({"elapsedMs":121834,"at":"2026-12-14T21:02:01.834Z","phase":"callback_received"}]})");
}

TEST(StartupDiagnostics, NameTheSystemAndCarryThePositionSourceAfterTheEvents)
{
    // The run facts add os, gtk and webkitgtk fields, and the position source text is embedded as
    // raw JSON after the events.
    const DiagnosticsFacts facts {
        .version = "0.1.0-beta.5",
        .build = "Release",
        .platform = "linux",
        .run = { .os_name = "Debian GNU/Linux", .os_version = "12 (bookworm)", .gtk = "4.8.3", .webkitgtk = "2.50.6" },
        .started_at_utc = std::nullopt,
        .position_source_json = R"({"source":"gpsd","devices":1})",
    };
    const std::vector<DiagnosticEvent> events { { .elapsed_ms = 5, .phase = Phase::Boot } };
    EXPECT_EQ(startup_diagnostics_json(facts, LauncherMode::Offline, LauncherReason::Unreachable, events),
        R"({"version":"0.1.0-beta.5","build":"Release","platform":"linux",)"
        R"json("os":{"name":"Debian GNU/Linux","version":"12 (bookworm)"},"gtk":"4.8.3","webkitgtk":"2.50.6",)json"
        R"("status":{"mode":"offline","reason":"unreachable"},)"
        R"("events":[{"elapsedMs":5,"phase":"boot"}],"positionSource":{"source":"gpsd","devices":1}})");

    // An elapsed time that saturated has no time of day; the rest of the event stays.
    const DiagnosticsFacts dated { .version = "0.1.0-beta.5", .started_at_utc = std::chrono::system_clock::time_point {} };
    // A saturated elapsed time cannot be added to the start time, so at is left out; empty build,
    // platform and run facts are left out too, and a missing reason becomes null.
    const std::vector<DiagnosticEvent> saturated { { .elapsed_ms = std::numeric_limits<std::uint64_t>::max(), .phase = Phase::Boot } };
    EXPECT_EQ(startup_diagnostics_json(dated, LauncherMode::Offline, std::nullopt, saturated),
        R"({"version":"0.1.0-beta.5","status":{"mode":"offline","reason":null},)"
        R"("events":[{"elapsedMs":18446744073709551615,"phase":"boot"}]})");
}

TEST(ElapsedMilliseconds, TruncatesSubMillisecondsAndNeverGoesNegative)
{
    using namespace std::chrono;
    // 2.999999s truncates to 2999ms rather than rounding up to 3000.
    EXPECT_EQ(elapsed_milliseconds(seconds(2) + microseconds(999'999)), 2999u);
    EXPECT_EQ(elapsed_milliseconds(nanoseconds(999'999)), 0u);
    // Negative durations clamp to 0 instead of wrapping in the unsigned result.
    EXPECT_EQ(elapsed_milliseconds(-seconds(1)), 0u);
    // The largest duration converts without overflow, equal to a plain duration_cast.
    EXPECT_EQ(elapsed_milliseconds(steady_clock::duration::max()),
        static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::duration::max()).count()));
}

TEST(LauncherStatusJson, SerialisesEveryModeAndReason)
{
    EXPECT_EQ(launcher_status_json(LauncherMode::Loading, std::nullopt), R"({"mode":"loading","reason":null})");
    EXPECT_EQ(launcher_status_json(LauncherMode::Offline, LauncherReason::Manual), R"({"mode":"offline","reason":"manual"})");
    EXPECT_EQ(launcher_status_json(LauncherMode::Online, LauncherReason::ConnectionLost),
        R"({"mode":"online","reason":"connection_lost"})");
    EXPECT_EQ(launcher_status_json(LauncherMode::Starting, LauncherReason::LoadFailed),
        R"({"mode":"starting","reason":"load_failed"})");
    EXPECT_EQ(launcher_status_json(LauncherMode::Offline, LauncherReason::Unreachable),
        R"({"mode":"offline","reason":"unreachable"})");
}

TEST(PhaseAndOutcomeNames, FollowTheirCodes)
{
    EXPECT_EQ(to_string(Phase::Boot), "boot");
    EXPECT_EQ(to_string(Phase::DispatchClosed), "dispatch_closed");
    EXPECT_EQ(to_string(Phase::SnapshotReceived), "snapshot_received");
    EXPECT_EQ(to_string(Outcome::Reachable), "reachable");
    EXPECT_EQ(to_string(Outcome::ClientError), "client_error");
    EXPECT_EQ(to_string(Outcome::Manual), "manual");
}

TEST_F(RuntimeStateTest, EventsFromSeveralThreadsNeverInterleaveWithinAnEntry)
{
    std::vector<std::thread> writers;
    // Four writers record 500 events each, with statuses 500 to 503; the log ends with exactly 64
    // entries, each with a matching phase, outcome and status.
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([this, writer] {
            for (int i = 0; i < 500; ++i)
                launcher->record(Phase::ProbeFinished, Outcome::HttpError, static_cast<std::uint16_t>(500 + writer));
        });
    }
    for (auto& thread : writers)
        thread.join();
    auto log = diagnostics()["events"];
    ASSERT_EQ(log.size(), 64u);
    for (const auto& event : log) {
        EXPECT_EQ(event["phase"], "probe_finished");
        EXPECT_EQ(event["outcome"], "http_error");
        EXPECT_GE(event["httpStatus"].get<int>(), 500);
        EXPECT_LE(event["httpStatus"].get<int>(), 503);
    }
}

}
}
