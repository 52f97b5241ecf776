/*
 * Hands each queued request to the main thread and waits on a one-slot Completion until that job
 * reports back. The job and the dispatcher share the Completion through a CompletionSignal, which
 * settles Done after the handler ran or Dropped when the job is destroyed unrun. The destructor
 * closes the queue and settles the outstanding Completion Dropped, so a thread blocked in receive
 * or wait wakes and ends before the join.
 */
#include "launcher/launcher_dispatcher.h"

#include "core/entry_guard.h"

#include <condition_variable>
#include <system_error>

namespace skarvel::launcher {

// A one-slot completion channel between one posted job and the dispatcher.
struct LauncherDispatcher::Completion {
    enum class State { Waiting, Done, Dropped };

    // The first outcome wins and later ones are ignored, so Done followed by the signal's
    // destructor still reads as Done.
    void settle(State outcome)
    {
        {
            std::lock_guard guard(mutex);
            if (state != State::Waiting)
                return;
            state = outcome;
        }
        settled.notify_all();
    }

    State wait()
    {
        std::unique_lock guard(mutex);
        settled.wait(guard, [this] { return state != State::Waiting; });
        return state;
    }

    std::mutex mutex;
    std::condition_variable settled;
    State state = State::Waiting;
};

namespace {

// Settles Done when the job has run, Dropped when the job is destroyed without having run.
class CompletionSignal {
public:
    explicit CompletionSignal(std::shared_ptr<LauncherDispatcher::Completion> completion)
        : completion_(std::move(completion))
    {
    }
    // After `done` this settle is a no-op; it only takes effect when the job was destroyed without
    // running.
    ~CompletionSignal() { completion_->settle(LauncherDispatcher::Completion::State::Dropped); }
    CompletionSignal(const CompletionSignal&) = delete;
    CompletionSignal& operator=(const CompletionSignal&) = delete;

    void done() { completion_->settle(LauncherDispatcher::Completion::State::Done); }

private:
    std::shared_ptr<LauncherDispatcher::Completion> completion_;
};

}

LauncherDispatcher::LauncherDispatcher(
    Key, std::shared_ptr<LauncherQueue> queue, host::WebviewHost& host, Handle handle)
    : queue_(std::move(queue))
    , host_(host)
    , handle_(std::move(handle))
{
}

Result<std::unique_ptr<LauncherDispatcher>> LauncherDispatcher::start(
    std::shared_ptr<LauncherQueue> queue, host::WebviewHost& host, Handle handle)
{
    auto dispatcher = std::make_unique<LauncherDispatcher>(Key{}, std::move(queue), host, std::move(handle));
    try {
        // The raw pointer stays valid because the destructor joins the thread before the object is
        // freed.
        dispatcher->thread_ = std::thread([raw = dispatcher.get()] { raw->run(); });
    } catch (const std::system_error&) {
        return failure("failed to spawn thread");
    }
    return dispatcher;
}

LauncherDispatcher::~LauncherDispatcher()
{
    // Setting `stopping_` under the same mutex as `begin_wait` means the thread either registered
    // its completion before this point, so it is settled here, or sees `stopping_` and returns.
    queue_->close();
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
        if (current_)
            current_->settle(Completion::State::Dropped);
    }
    if (thread_.joinable())
        thread_.join();
}

bool LauncherDispatcher::begin_wait(std::shared_ptr<Completion> completion)
{
    std::lock_guard guard(mutex_);
    current_ = std::move(completion);
    return !stopping_;
}

void LauncherDispatcher::run()
{
    while (auto request = queue_->receive()) {
        auto completion = std::make_shared<Completion>();
        if (!begin_wait(completion))
            return;
        auto signal = std::make_shared<CompletionSignal>(completion);
        auto pending = std::make_shared<LauncherRequest>(std::move(*request));
        bool posted = host_.post_to_main([signal, pending, handle = handle_] {
            // A handler that throws has ended its own request; the next one still runs.
            run_guarded([&] { handle(std::move(*pending)); });
            signal->done();
        });
        // Dropping the dispatcher's copy leaves the job as the signal's only owner; otherwise a
        // job destroyed unrun would not settle Dropped and `wait` would block forever.
        signal.reset();
        // A refused post or a dropped job ends the thread, and requests still queued then stay
        // unhandled.
        if (!posted || completion->wait() != Completion::State::Done)
            return;
    }
}

}
