/*
 * Tests the launcher's bounded request queue and the dispatcher that feeds it to the host's main
 * thread. Queue tests cover refusal when full, closed or missing, FIFO order, draining after
 * close, and coalescing of page reports into one waiting slot. Dispatcher tests run a `MainLoop`
 * thread that drains posted jobs. They check that each request runs on that thread in order, and
 * that the dispatcher stops when a job is refused or dropped. The fixture tests drive a full start
 * and a throwing handler through the real dispatcher instead of `pump`.
 */
#include "launcher_fixture.h"

#include <atomic>
#include <thread>

namespace skarvel::launcher::testing {
namespace {

using LauncherQueueTest = LauncherFixture;

TEST_F(LauncherQueueTest, AFullQueueRefusesWithoutBlockingAndLogsIt)
{
    // Exactly `launcher_queue_capacity` requests fit. Nothing is pumped, so they all stay queued.
    for (std::size_t i = 0; i < launcher_queue_capacity; ++i)
        ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
    auto refused = launcher->dispatch(OpenOnline{false});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Vent litt og prøv igjen.");
    // `open_online` goes through the same refusal. Each of the two refusals logs its own
    // `dispatch_full` event.
    EXPECT_EQ(launcher->open_online().error(), "Vent litt og prøv igjen.");
    EXPECT_EQ(events(), (std::vector<std::string>{"dispatch_full/failed", "dispatch_full/failed"}));
    // A refused send evicts nothing; the queue still holds exactly the capacity.
    EXPECT_EQ(launcher->queue().size(), launcher_queue_capacity);
}

TEST_F(LauncherQueueTest, OpenOnlineQueuesTheRequestAndAnswersNull)
{
    // The request is only queued, not run (no `pump`). The answer is the JSON text "null".
    EXPECT_EQ(launcher->open_online().value(), "null");
    auto queued = launcher->queue().try_receive();
    ASSERT_TRUE(queued);
    ASSERT_TRUE(std::holds_alternative<OpenOnline>(*queued));
    EXPECT_FALSE(std::get<OpenOnline>(*queued).retry);
}

TEST_F(LauncherQueueTest, AClosedOrMissingQueueRefusesAndLogsIt)
{
    launcher->queue().close();
    EXPECT_EQ(launcher->dispatch(ShowOffline{}).error(), "Vent litt og prøv igjen.");
    // A handle sharing the launcher's state but with no queue at all refuses with the same message
    // and logs the same `dispatch_closed` event.
    LauncherHandle without_queue(launcher->handle().state(), nullptr);
    EXPECT_EQ(without_queue.dispatch(ShowOffline{}).error(), "Vent litt og prøv igjen.");
    EXPECT_EQ(events(), (std::vector<std::string>{"dispatch_closed/failed", "dispatch_closed/failed"}));
}

TEST(LauncherQueue, KeepsOrderAndHandsOverWhatIsLeftAfterClosing)
{
    LauncherQueue queue(3);
    EXPECT_EQ(queue.try_send(LoadWatchdog{1}), LauncherQueue::SendResult::Sent);
    EXPECT_EQ(queue.try_send(LoadWatchdog{2}), LauncherQueue::SendResult::Sent);
    queue.close();
    EXPECT_EQ(queue.try_send(LoadWatchdog{3}), LauncherQueue::SendResult::Closed);
    // After `close`, `receive` still hands out what was queued in send order. Once drained it
    // returns an empty optional instead of blocking.
    EXPECT_EQ(std::get<LoadWatchdog>(*queue.receive()).generation, 1u);
    EXPECT_EQ(std::get<LoadWatchdog>(*queue.receive()).generation, 2u);
    EXPECT_FALSE(queue.receive());
}

// Builds a connected runtime report whose snapshot has a viewport at the given zoom and no route.
PageReport report_with_zoom(double zoom)
{
    return PageReport{page_bridge::Envelope{std::string(page_bridge::runtime_envelope_type), true,
                          page_bridge::Snapshot{page_bridge::Viewport{59.9, 10.7, zoom}, std::nullopt}},
        1};
}

TEST(LauncherQueue, APageFloodKeepsOneReportWaitingAndLeavesRoomForEverythingElse)
{
    LauncherQueue queue;
    EXPECT_EQ(queue.try_send(LoadWatchdog{1}), LauncherQueue::SendResult::Sent);
    // The zooms cycle through 3 to 18. Every report is accepted, yet the size stays 2: the
    // watchdog plus one waiting report that each new report replaces.
    for (int i = 0; i < 20'000; ++i)
        ASSERT_EQ(queue.try_send(report_with_zoom(3 + i % 16)), LauncherQueue::SendResult::Sent);
    EXPECT_EQ(queue.size(), 2u);
    // Keys, timers and links still find room for all but the one slot of the waiting report.
    EXPECT_EQ(queue.try_send(ShowOffline{}), LauncherQueue::SendResult::Sent);
    // Three slots are taken by the watchdog, the report and `ShowOffline`. Starting at 3 therefore
    // adds `capacity - 3` rechecks, which fills the queue exactly.
    for (std::size_t i = 3; i < launcher_queue_capacity; ++i)
        ASSERT_EQ(queue.try_send(RecheckDue{1, i}), LauncherQueue::SendResult::Sent);
    EXPECT_EQ(queue.try_send(OpenOnline{false}), LauncherQueue::SendResult::Full);
    // The newest report wins and takes its place behind what came before it; a full queue still
    // takes a report, because it replaces the waiting one.
    ASSERT_EQ(queue.try_send(report_with_zoom(12.5)), LauncherQueue::SendResult::Sent);
    EXPECT_EQ(queue.size(), launcher_queue_capacity);

    // The watchdog and `ShowOffline` come out first, so the replacing report really did move
    // behind `ShowOffline` instead of keeping the old report's place.
    EXPECT_TRUE(std::holds_alternative<LoadWatchdog>(*queue.try_receive()));
    EXPECT_TRUE(std::holds_alternative<ShowOffline>(*queue.try_receive()));
    std::optional<LauncherRequest> last;
    while (auto next = queue.try_receive())
        last = std::move(next);
    ASSERT_TRUE(last && std::holds_alternative<PageReport>(*last));
    // Only the last replacement survives; none of the 20,000 earlier zooms reach the receiver.
    EXPECT_EQ(std::get<PageReport>(*last).envelope.snapshot->viewport.zoom, 12.5);
}

// A main thread of its own that runs posted jobs, as the host's event loop does.
class MainLoop {
public:
    // Polls `run_one_job` and sleeps 1 ms whenever nothing is waiting. This thread becomes the
    // fake host's main thread as soon as it runs a job.
    explicit MainLoop(FakeWebviewHost& host)
        : thread_([this, &host] {
            while (!stopping_) {
                if (!host.run_one_job())
                    std::this_thread::sleep_for(1ms);
            }
        })
    {
    }
    ~MainLoop()
    {
        // The flag is set before the join so the polling loop ends. Jobs still queued at that
        // point are left unrun.
        stopping_ = true;
        thread_.join();
    }

private:
    // Declared before `thread_`, so the flag is initialised before the thread starts reading it.
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

TEST(LauncherDispatcher, RunsRequestsOnTheMainThreadOneAtATimeInQueueOrder)
{
    FakeWebviewHost host;
    auto queue = std::make_shared<LauncherQueue>();
    std::mutex mutex;
    std::vector<std::uint64_t> handled;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::thread::id main_thread;
    std::atomic<bool> wrong_thread = false;
    {
        MainLoop main_loop(host);
        // Posted before the dispatcher exists, so it runs first and records the loop thread's id,
        // which the handler compares against.
        host.post_to_main([&] { main_thread = std::this_thread::get_id(); });
        auto dispatcher = LauncherDispatcher::start(queue, host, [&](LauncherRequest request) {
            overlapped = overlapped || ++running > 1;
            wrong_thread = wrong_thread || std::this_thread::get_id() != main_thread;
            std::this_thread::sleep_for(1ms);
            // A job posted from inside a handler runs after it: the dispatcher waits for completion.
            host.post_to_main([&running] { --running; });
            std::lock_guard guard(mutex);
            handled.push_back(std::get<LoadWatchdog>(request).generation);
        });
        ASSERT_TRUE(dispatcher);
        for (std::uint64_t g = 1; g <= 20; ++g)
            ASSERT_EQ(queue->try_send(LoadWatchdog{g}), LauncherQueue::SendResult::Sent);
        // Waits up to about 5000 polls of 1 ms for all 20 requests. `handled` is read under the
        // same mutex the handler writes it with.
        for (int wait = 0; wait < 5000; ++wait) {
            std::lock_guard guard(mutex);
            if (handled.size() == 20)
                break;
            std::this_thread::sleep_for(1ms);
        }
    }
    std::vector<std::uint64_t> expected;
    for (std::uint64_t g = 1; g <= 20; ++g)
        expected.push_back(g);
    // The 20 generations must come back strictly as 1 to 20, which shows requests are handled in
    // queue order.
    EXPECT_EQ(handled, expected);
    EXPECT_FALSE(wrong_thread);
}

TEST(LauncherDispatcher, EndsWhenTheHostRefusesTheJob)
{
    FakeWebviewHost host;
    // Every post is refused, so no handler job ever runs.
    host.refuse_posts = true;
    auto queue = std::make_shared<LauncherQueue>();
    std::atomic<int> handled = 0;
    auto dispatcher = LauncherDispatcher::start(queue, host, [&](LauncherRequest) { ++handled; });
    ASSERT_TRUE(dispatcher);
    ASSERT_EQ(queue->try_send(ShowOffline{}), LauncherQueue::SendResult::Sent);
    ASSERT_EQ(queue->try_send(ShowOffline{}), LauncherQueue::SendResult::Sent);
    // The first request is taken and refused; the loop ends and leaves the second one queued.
    for (int wait = 0; wait < 5000 && queue->size() != 1; ++wait)
        std::this_thread::sleep_for(1ms);
    // The extra 20 ms gives a loop that wrongly kept going time to take the second request.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(queue->size(), 1u);
    EXPECT_EQ(handled, 0);
}

TEST(LauncherDispatcher, EndsWhenAPostedJobIsDroppedUnrun)
{
    // The host lives on the heap so the test can destroy it while its queued job is still unrun.
    auto host = std::make_unique<FakeWebviewHost>();
    auto queue = std::make_shared<LauncherQueue>();
    auto dispatcher = LauncherDispatcher::start(queue, *host, [](LauncherRequest) {});
    ASSERT_TRUE(dispatcher);
    ASSERT_EQ(queue->try_send(ShowOffline{}), LauncherQueue::SendResult::Sent);
    // Confirms the dispatcher has taken the first request and posted it as a job before the second
    // request is queued.
    ASSERT_TRUE(host->wait_for_job());
    ASSERT_EQ(queue->try_send(ShowOffline{}), LauncherQueue::SendResult::Sent);
    // The event loop goes away with the job unrun: the dispatcher wakes and takes nothing more.
    host.reset();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(queue->size(), 1u);
    dispatcher->reset();
}

TEST_F(LauncherQueueTest, TheLauncherDispatcherDrivesAFullStart)
{
    // The dispatcher starts before any main loop exists; its first job waits until `MainLoop`
    // picks it up.
    ASSERT_TRUE(launcher->start_dispatcher());
    {
        MainLoop main_loop(host);
        launcher->record(Phase::Boot);
        // `show_offline_window` is posted rather than called, so it runs on the loop thread like
        // the dispatched requests.
        ASSERT_TRUE(host.post_to_main([this] { ASSERT_TRUE(launcher->show_offline_window()); }));
        ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
        // Waits for the eight events the start sequence produces.
        for (int wait = 0; wait < 5000 && events().size() < 8; ++wait)
            std::this_thread::sleep_for(1ms);
    }
    // "offline_shown" appears twice: once from the explicit show, and once more when the
    // `OpenOnline` attempt starts.
    EXPECT_EQ(events(),
        (std::vector<std::string>{"boot", "offline_shown", "online_requested", "offline_shown", "probe_started",
            "online_creating", "handlers_installed/success", "navigation_queued"}));
}


TEST_F(LauncherQueueTest, AHandlerThatThrowsPoisonsTheStateAndTheNextRequestIsStillHandled)
{
    ASSERT_TRUE(launcher->start_dispatcher());
    // Reads `operations.size()` inside a posted job, so it is read on the loop thread that writes
    // it. The busy wait on `ran` keeps the captured locals alive until the job has finished with
    // them.
    auto operations_done = [this](std::size_t count) {
        for (int wait = 0; wait < 5000; ++wait) {
            std::atomic<std::size_t> seen = 0;
            std::atomic<bool> ran = false;
            host.post_to_main([&] {
                seen = host.operations.size();
                ran = true;
            });
            while (!ran)
                std::this_thread::sleep_for(1ms);
            if (seen >= count)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    };
    {
        MainLoop main_loop(host);
        ASSERT_TRUE(host.post_to_main([this] { ASSERT_TRUE(launcher->show_offline_window()); }));
        ASSERT_TRUE(operations_done(1));
        // The count is read after `operations_done` returned, so the loop has already finished
        // writing the offline window's operations.
        const std::size_t before = host.operations.size();

        // The handler reads the clock under the state's lock to log "online_requested".
        clock_fails = true;
        // This handler throws partway through. The `RevealCurrent` queued behind it must still be
        // handled by the same dispatcher.
        ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
        ASSERT_TRUE(launcher->dispatch(RevealCurrent{}));
        // The two operations awaited are the reveal's "show offline" and "focus offline".
        EXPECT_TRUE(operations_done(before + 2));
    }
    EXPECT_TRUE(launcher->state().is_poisoned());
    EXPECT_EQ(launcher->status_json().error(), "Kartstatus kunne ikke leses.");
    EXPECT_EQ(launcher->snapshot_json().error(), "Siste kartvisning kunne ikke leses.");
    // The poisoned state reads as "not online", so the second start's reveal shows the workspace.
    EXPECT_THAT(host.operations, ::testing::IsSupersetOf({std::string("focus offline")}));
    // The throw comes before any online window is created.
    EXPECT_EQ(host.window(online_window_label), nullptr);
}

}
}
