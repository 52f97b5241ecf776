/*
 * Runs the launcher's state machine. Each queued request reaches run_request on the main thread
 * and goes to one `on` handler per request type. Mode, reason, generation, recheck token and the
 * pending and armed callbacks live behind state_'s lock. Handlers read or change them in a short
 * locked scope, then work on windows after releasing it. Each start attempt raises the generation,
 * and every timer, probe and page event carries the generation it was made for, so work from an
 * earlier attempt is dropped. Timers never call the launcher directly: they dispatch a request
 * back through the queue.
 */
#include "launcher/launcher.h"

#include "core/build_config.h"
#include "core/entry_guard.h"
#include "links/callback_hash.h"
#include "launcher/connectivity_probe.h"
#include "launcher/window_settings.h"

#include <chrono>

namespace skarvel::launcher {

namespace {

using namespace std::chrono_literals;

// CreateOnline waits this long before checking again whether the old online window is gone. With
// max_create_retries at 9, attempts 0 to 9 reschedule and attempt 10 gives up, which is about 10 ×
// 20 ms = 200 ms in all.
constexpr auto create_retry_delay = 20ms;
// If the attempt is still Loading after this long, LoadWatchdog falls back to the offline window.
constexpr auto load_watchdog_delay = 15s;
constexpr auto callback_watchdog_delay = 15s;
// After a page reports it is connected again during ConnectionLost, RecheckDue waits this long to
// confirm before restoring the online window.
constexpr auto restore_check_delay = 750ms;
// A lingering old online window is re-checked at most this many times more.
constexpr std::uint8_t max_create_retries = 9;

bool is_loading_or_online(LauncherMode mode)
{
    return mode == LauncherMode::Loading || mode == LauncherMode::Online;
}

// Fills each missing hook so the rest of the launcher never has to test for an empty function. The
// default probe captures `runtime` by reference, so the runtime must outlive the launcher's
// config.
LauncherConfig with_defaults(LauncherConfig config, AsyncRuntime& runtime)
{
    if (!config.offline_window_settings)
        config.offline_window_settings = [] { return offline_window_settings(std::string(default_workspace_url), nullptr); };
    if (!config.clock)
        config.clock = [] { return std::chrono::steady_clock::now(); };
    if (!config.wall_clock)
        config.wall_clock = [] { return std::chrono::system_clock::now(); };
    if (!config.timers)
        config.timers = std::make_shared<RuntimeTimers>(runtime);
    if (!config.start_probe) {
        // The target is built once here, so every attempt probes the same host and CA file.
        ProbeTarget target = ProbeTarget::for_service(config.service, std::string(build_config::test_ca_path));
        config.start_probe = [&runtime, target](const LauncherHandle& launcher, std::uint64_t generation) {
            start_probe(runtime, launcher, generation, target);
        };
    }
    return config;
}

}

std::shared_ptr<Launcher> Launcher::create(host::WebviewHost& host, AsyncRuntime& runtime, LauncherConfig config)
{
    // Every hook is filled in before the constructor stores the config. start_dispatcher uses
    // weak_from_this, which needs the shared_ptr ownership that make_shared provides.
    return std::make_shared<Launcher>(Key{}, host, runtime, with_defaults(std::move(config), runtime));
}

// state_ and started_at_utc_ both read config_, so config_ must be declared before them for the
// member initialisers to see it filled.
Launcher::Launcher(Key, host::WebviewHost& host, AsyncRuntime&, LauncherConfig config)
    : host_(host)
    , config_(std::move(config))
    , state_(std::make_shared<RuntimeState>(config_.clock))
    , started_at_utc_(config_.wall_clock())
    , queue_(std::make_shared<LauncherQueue>())
    , launcher_(state_, queue_)
    , windows_(host, launcher_, config_.service, config_.offline_window_settings,
          [delegate = config_.online_window_delegate] {
              // The delegate is copied at construction; when it is empty, the settings are built
              // with nullptr.
              return online_window_settings(delegate ? delegate() : nullptr);
          })
{
}

Launcher::~Launcher() = default;

Result<void> Launcher::start_dispatcher()
{
    // A second call after a successful start does nothing.
    if (dispatcher_)
        return {};
    // The callback holds only a weak pointer, so the dispatcher does not keep the launcher alive;
    // requests arriving after the launcher is destroyed are dropped.
    auto started = LauncherDispatcher::start(queue_, host_, [weak = weak_from_this()](LauncherRequest request) {
        if (auto launcher = weak.lock())
            launcher->run_request(std::move(request));
    });
    dispatcher_ = TRY(std::move(started));
    return {};
}

Result<void> Launcher::dispatch(LauncherRequest request) const
{
    return launcher_.dispatch(std::move(request));
}

void Launcher::record(Phase phase, std::optional<Outcome> outcome, std::optional<std::uint16_t> http_status,
    std::optional<std::int32_t> web_error_status) const
{
    launcher_.record(phase, outcome, http_status, web_error_status);
}

Result<void> Launcher::show_offline_window()
{
    host_.verify_main_thread();
    return windows_.show_offline_window();
}

Result<std::string> Launcher::open_online() const
{
    TRY(dispatch(OpenOnline{false}));
    // Returns the text "null" as soon as OpenOnline is queued, without waiting for the attempt.
    return std::string("null");
}

bool Launcher::remember_callback(Url callback_url)
{
    host_.verify_main_thread();
    // Only the hash is kept to detect repeats. A repeated callback returns false and leaves
    // pending_callback as it was; a new one replaces any earlier pending callback.
    auto hash = links::callback_hash(callback_url.href());
    auto state = state_->lock();
    if (!state || !(*state)->recent_callbacks.remember_if_new(hash))
        return false;
    (*state)->pending_callback = std::move(callback_url);
    state->record(Phase::CallbackReceived);
    return true;
}

void Launcher::run_request(LauncherRequest request)
{
    host_.verify_main_thread();
    // No exception leaves a handler: one that throws while holding the state's lock has
    // poisoned it, and every later request, command and event sees that.
    run_guarded([&] { std::visit([this](const auto& concrete) { on(concrete); }, request); });
}

// Attempts ---------------------------------------------------------------------------------------

void Launcher::start_new_attempt()
{
    // Order matters: state is reset under the lock, the offline window is shown, any old online
    // window is destroyed, CreateOnline is queued, and only then does the probe start.
    std::uint64_t generation;
    {
        auto state = state_->lock();
        if (!state)
            return;
        (*state)->page_connected = PageConnected::Unknown;
        // Raising the token makes any restore check already scheduled fail its token comparison.
        ++(*state)->recheck_token;
        (*state)->recheck_pending = false;
        // From here on, any CreateOnline, watchdog, probe verdict or page report of an earlier
        // attempt fails its generation check.
        generation = ++(*state)->generation;
        (*state)->mode = LauncherMode::Loading;
        (*state)->reason = std::nullopt;
    }
    // The offline window is shown before the old online window is destroyed, so a window is always
    // on screen.
    if (!windows_.show_offline_window())
        return;
    if (windows_.exists(online_window_label))
        windows_.destroy_window(online_window_label);
    // If the queue refuses CreateOnline, nothing would ever take the attempt out of Loading, so it
    // falls back at once.
    if (!dispatch(CreateOnline{generation, 0})) {
        fall_back_offline(generation, FallBack::LoadingOnly);
        return;
    }
    record(Phase::ProbeStarted);
    // The probe's verdict is recorded only while this generation is still current.
    config_.start_probe(launcher_, generation);
}

void Launcher::fall_back_offline(std::uint64_t generation, FallBack when)
{
    {
        auto state = state_->lock();
        if (!state || (*state)->generation != generation)
            return;
        auto mode = (*state)->mode;
        // LoadingOnly affects only an attempt that is still loading. AlsoWhenOnline also covers an
        // attempt already shown, for example a failed later navigation or a callback that timed
        // out.
        bool applies = when == FallBack::AlsoWhenOnline ? is_loading_or_online(mode) : mode == LauncherMode::Loading;
        if (!applies)
            return;
        (*state)->mode = LauncherMode::Offline;
        (*state)->reason = LauncherReason::LoadFailed;
        (*state)->armed_callback.reset();
    }
    // The online window is destroyed only once the offline window is up.
    if (!windows_.show_offline_window())
        return;
    if (windows_.exists(online_window_label))
        windows_.destroy_window(online_window_label);
}

bool Launcher::follow_pending_callback()
{
    std::string url;
    std::uint64_t generation;
    {
        auto state = state_->lock();
        if (!state)
            return false;
        auto& pending = (*state)->pending_callback;
        auto& armed = (*state)->armed_callback;
        // Does nothing when there is no pending callback or the pending one is already armed (same
        // href), so one callback is never navigated twice.
        if (!pending || (armed && armed->href() == pending->href()))
            return false;
        armed = pending;
        url = pending->href();
        generation = (*state)->generation;
        state->record(Phase::NavigationQueued);
    }
    auto hash = links::callback_hash(url);
    if (windows_.navigate_online(url)) {
        // The watchdog carries the URL's hash, so it times out only this callback and not one
        // armed later.
        config_.timers->start(callback_watchdog_delay, [launcher = launcher_, generation, hash] {
            (void)launcher.dispatch(CallbackWatchdog{generation, hash});
        });
    } else if (auto state = state_->lock()) {
        (*state)->armed_callback.reset();
    }
    return true;
}

// First clears the armed callback that this navigation has just completed, and the pending one too
// if it is the same. Then it follows any newer pending callback before revealing the window.
void Launcher::reveal_online(std::uint64_t generation)
{
    {
        auto state = state_->lock();
        if (!state || (*state)->generation != generation || !is_loading_or_online((*state)->mode))
            return;
        auto& armed = (*state)->armed_callback;
        auto& pending = (*state)->pending_callback;
        if (armed) {
            if (pending && pending->href() == armed->href())
                pending.reset();
            armed.reset();
        }
    }
    // A new navigation was started, so revealing waits for that navigation's NavigationFinished.
    if (follow_pending_callback())
        return;
    bool reported_disconnected;
    {
        auto state = state_->lock();
        // State is checked again because the lock was released. Only Loading becomes Online, so a
        // finish that arrives when the attempt is already Online changes nothing here.
        if (!state || (*state)->generation != generation || (*state)->mode != LauncherMode::Loading)
            return;
        (*state)->mode = LauncherMode::Online;
        (*state)->reason = std::nullopt;
        // The page may have reported a lost connection before its navigation finished.
        reported_disconnected = (*state)->page_connected == PageConnected::False;
    }
    if (reported_disconnected) {
        handle_connection_lost(generation);
        return;
    }
    // The offline window is destroyed only after the online window has been shown.
    windows_.set_webview_visible(online_window_label, true);
    if (!windows_.show_and_focus(online_window_label)) {
        // Destroying the offline window now would leave no window on screen at all.
        fall_back_offline(generation, FallBack::AlsoWhenOnline);
        return;
    }
    record(Phase::OnlineShown, Outcome::Success);
    if (windows_.exists(offline_window_label))
        windows_.destroy_window(offline_window_label);
}

// Keeps the online window when the page sits at the service root and a snapshot has arrived;
// otherwise it switches to the offline window.
void Launcher::handle_connection_lost(std::uint64_t generation)
{
    bool at_root = false;
    if (windows_.exists(online_window_label)) {
        auto url = windows_.online_url();
        at_root = url && links::is_service_root(*url, config_.service);
    }
    bool keep_online;
    {
        auto state = state_->lock();
        if (!state)
            return;
        keep_online = at_root && (*state)->snapshot.has_value();
        auto mode = (*state)->mode;
        auto reason = (*state)->reason;
        if ((*state)->generation != generation)
            return;
        // An offline state chosen for another reason, such as Manual or LoadFailed, is left alone.
        if (mode == LauncherMode::Offline && reason != LauncherReason::ConnectionLost)
            return;
        if (mode != LauncherMode::Online && mode != LauncherMode::Offline)
            return;
        auto target = keep_online ? LauncherMode::Online : LauncherMode::Offline;
        // Already in the target mode with ConnectionLost, so the event is not recorded again and
        // no window changes.
        if (mode == target && reason == LauncherReason::ConnectionLost)
            return;
        (*state)->mode = target;
        (*state)->reason = LauncherReason::ConnectionLost;
        (*state)->armed_callback.reset();
        state->record(Phase::NetworkLost);
    }
    if (keep_online) {
        auto visible = windows_.is_visible(online_window_label);
        // An unknown visibility is treated as hidden.
        if (!visible || !*visible)
            windows_.bring_online_to_front();
        return;
    }
    if (!windows_.show_offline_window())
        return;
    // The online window is hidden, not destroyed, so RecheckDue can bring it back.
    windows_.hide_online_window();
}

void Launcher::start_restore_check(std::uint64_t generation, std::uint64_t token)
{
    // The token lets only the newest check act, and lets the fallback below clear recheck_pending
    // only if no newer check has replaced it.
    config_.timers->start(restore_check_delay, [launcher = launcher_, generation, token] {
        if (launcher.dispatch(RecheckDue{generation, token}))
            return;
        // The check will never run: let a later report schedule a new one.
        if (auto state = launcher.state()->lock()) {
            if ((*state)->generation == generation && (*state)->recheck_pending && (*state)->recheck_token == token)
                (*state)->recheck_pending = false;
        }
    });
}

// Request handlers -------------------------------------------------------------------------------

void Launcher::on(const OpenOnline& request)
{
    // The request is recorded before the state is inspected, so even ignored requests appear in
    // the log.
    record(request.retry ? Phase::RetryRequested : Phase::OnlineRequested);
    LauncherMode mode;
    std::optional<LauncherReason> reason;
    {
        auto state = state_->lock();
        if (!state)
            return;
        mode = (*state)->mode;
        reason = (*state)->reason;
    }
    // While the connection is lost and the online window still exists, the page is asked to check
    // again instead of starting a new attempt. This also applies to retries.
    if (reason == LauncherReason::ConnectionLost && windows_.exists(online_window_label)) {
        windows_.ask_page_to_recheck();
        return;
    }
    // An open request with the page already online just refocuses it, or starts over if the window
    // has gone.
    if (mode == LauncherMode::Online && !request.retry) {
        if (!windows_.exists(online_window_label)) {
            start_new_attempt();
            return;
        }
        follow_pending_callback();
        (void)windows_.show_and_focus(online_window_label);
        return;
    }
    // A plain request during loading is logged as Busy. A retry always starts a new attempt.
    if (mode == LauncherMode::Loading && !request.retry) {
        record(Phase::OnlineRequested, Outcome::Busy);
        return;
    }
    start_new_attempt();
}

// Raising the generation makes every in-flight event of the current attempt stale. The Manual
// reason keeps later connection-loss handling from switching windows.
void Launcher::on(const ShowOffline&)
{
    {
        auto state = state_->lock();
        if (!state)
            return;
        ++(*state)->generation;
        (*state)->mode = LauncherMode::Offline;
        (*state)->reason = LauncherReason::Manual;
        ++(*state)->recheck_token;
        (*state)->recheck_pending = false;
        (*state)->page_connected = PageConnected::Unknown;
    }
    if (!windows_.show_offline_window())
        return;
    if (windows_.exists(online_window_label))
        windows_.destroy_window(online_window_label);
}

void Launcher::on(const RevealCurrent&)
{
    bool online = false;
    if (auto state = state_->lock())
        online = (*state)->mode == LauncherMode::Online;
    // Loading counts as offline, so the offline window is the one revealed.
    auto label = online ? online_window_label : offline_window_label;
    if (windows_.exists(label))
        (void)windows_.show_and_focus(label);
}

void Launcher::on(const CreateOnline& request)
{
    auto is_current = [&] {
        auto state = state_->lock();
        return state && (*state)->generation == request.generation && (*state)->mode == LauncherMode::Loading;
    };
    if (!is_current())
        return;
    if (windows_.exists(online_window_label)) {
        // While the old online window lingers, it is checked again after create_retry_delay with
        // the attempt count raised by one.
        if (request.attempt <= max_create_retries) {
            config_.timers->start(create_retry_delay,
                [launcher = launcher_, generation = request.generation, next = request.attempt + 1] {
                    (void)launcher.dispatch(CreateOnline{generation, static_cast<std::uint8_t>(next)});
                });
            return;
        }
        record(Phase::WindowCreateFailed, Outcome::Failed);
        fall_back_offline(request.generation, FallBack::LoadingOnly);
        return;
    }
    if (!is_current())
        return;
    record(Phase::OnlineCreating);
    // Both steps must succeed before the load watchdog starts.
    if (!windows_.build_online_window() || !windows_.install_page_handlers(request.generation)) {
        record(Phase::WindowCreateFailed, Outcome::Failed);
        fall_back_offline(request.generation, FallBack::LoadingOnly);
        return;
    }
    // The watchdog acts only if the attempt is still Loading, so a reveal or fallback beforehand
    // makes it a no-op.
    config_.timers->start(load_watchdog_delay, [launcher = launcher_, generation = request.generation] {
        (void)launcher.dispatch(LoadWatchdog{generation});
    });
}

void Launcher::on(const BeginNavigation& request)
{
    {
        auto state = state_->lock();
        if (!state || (*state)->generation != request.generation || (*state)->mode != LauncherMode::Loading)
            return;
    }
    if (!windows_.exists(online_window_label))
        return;
    // Navigation is held until the offline page has drawn. Only the first held request starts the
    // timer; later ones just replace the held generation. A zero wait disables holding.
    if (!offline_page_drawn_ && config_.online_load_waits_for_offline_drawing.count() > 0) {
        if (!std::exchange(held_navigation_, request.generation))
            config_.timers->start(config_.online_load_waits_for_offline_drawing,
                [launcher = launcher_] { (void)launcher.dispatch(OfflinePageDrawn {}); });
        return;
    }
    std::optional<std::string> url;
    {
        auto state = state_->lock();
        if (!state)
            return;
        state->record(Phase::NavigationQueued);
        // A pending callback is loaded instead of the root and armed, so reveal_online can
        // recognise when it has finished.
        if (auto& pending = (*state)->pending_callback) {
            (*state)->armed_callback = pending;
            url = pending->href();
        } else {
            if (auto root = links::service_root(config_.service))
                url = root->href();
        }
    }
    // A missing root URL and a failed navigation both fall back to the offline window.
    if (!url || !windows_.navigate_online(*url))
        fall_back_offline(request.generation, FallBack::LoadingOnly);
}

void Launcher::on(const OfflinePageDrawn&)
{
    // Handled once; a later signal, such as the timer firing after a real drawing, is ignored. The
    // held navigation is replayed and checks its generation again.
    if (std::exchange(offline_page_drawn_, true))
        return;
    if (auto held = std::exchange(held_navigation_, std::nullopt))
        on(BeginNavigation { *held });
}

void Launcher::on(const NavigationStarted& request)
{
    auto state = state_->lock();
    if (!state)
        return;
    bool current = (*state)->generation == request.generation && is_loading_or_online((*state)->mode);
    state->record(Phase::NavigationStarted, current ? std::nullopt : std::optional(Outcome::Stale));
}

void Launcher::on(const NavigationFinished& request)
{
    // A missing counter counts as 0.
    auto newest_started = request.newest_started ? request.newest_started->load() : 0;
    {
        auto state = state_->lock();
        if (!state)
            return;
        auto finished = [&](Outcome outcome) {
            state->record(Phase::NavigationFinished, outcome, std::nullopt, request.web_error_status);
        };
        // Only the newest navigation of the current attempt counts; earlier ones that finish late
        // are recorded as Stale.
        if (request.navigation_id != newest_started || (*state)->generation != request.generation
            || !is_loading_or_online((*state)->mode)) {
            finished(Outcome::Stale);
            return;
        }
        if (request.cancelled) {
            finished(Outcome::Cancelled);
            return;
        }
        // A success that lands outside the service origin is logged as Failed and then ignored:
        // there is no reveal and no fallback.
        if (request.is_success) {
            finished(request.on_service_origin ? Outcome::Success : Outcome::Failed);
            if (!request.on_service_origin)
                return;
        } else {
            finished(Outcome::Failed);
        }
    }
    // A failure falls back even when the page is already shown.
    if (request.is_success)
        reveal_online(request.generation);
    else
        fall_back_offline(request.generation, FallBack::AlsoWhenOnline);
}

void Launcher::on(const HandlersFailed& request)
{
    record(Phase::HandlerInstallFailed, Outcome::Failed);
    fall_back_offline(request.generation, FallBack::LoadingOnly);
}

void Launcher::on(const LoadWatchdog& request)
{
    {
        auto state = state_->lock();
        if (!state || (*state)->generation != request.generation || (*state)->mode != LauncherMode::Loading)
            return;
        state->record(Phase::WatchdogElapsed, Outcome::Timeout);
    }
    fall_back_offline(request.generation, FallBack::LoadingOnly);
}

// Fires only if the same callback is still armed; reveal_online clears the armed callback when its
// navigation completes.
void Launcher::on(const CallbackWatchdog& request)
{
    {
        auto state = state_->lock();
        if (!state || (*state)->generation != request.generation || !is_loading_or_online((*state)->mode))
            return;
        auto& armed = (*state)->armed_callback;
        if (!armed || links::callback_hash(armed->href()) != request.url_hash)
            return;
        state->record(Phase::WatchdogElapsed, Outcome::Timeout);
    }
    fall_back_offline(request.generation, FallBack::AlsoWhenOnline);
}

// Stores the page's snapshot and connection state, then schedules a restore check or runs the
// connection-loss handling. The timer and window work happens after the lock is released.
void Launcher::on(const PageReport& request)
{
    bool run_connection_lost = false;
    std::optional<std::uint64_t> restore_token;
    {
        auto state = state_->lock();
        if (!state || (*state)->generation != request.generation)
            return;
        (*state)->snapshot = request.envelope.snapshot;
        state->record(Phase::SnapshotReceived);
        (*state)->page_connected = request.envelope.connected ? PageConnected::True : PageConnected::False;
        auto mode = (*state)->mode;
        bool connection_lost = (*state)->reason == LauncherReason::ConnectionLost;
        // A connected report during ConnectionLost schedules one restore check unless one is
        // already pending.
        if (request.envelope.connected) {
            if (connection_lost && !(*state)->recheck_pending) {
                restore_token = ++(*state)->recheck_token;
                (*state)->recheck_pending = true;
            }
        } else {
            // A disconnected report cancels any pending check by raising the token. It runs
            // connection-loss handling when the page is Online, or when it is Offline because of a
            // lost connection.
            ++(*state)->recheck_token;
            (*state)->recheck_pending = false;
            run_connection_lost
                = mode == LauncherMode::Online || (mode == LauncherMode::Offline && connection_lost);
        }
    }
    if (restore_token)
        start_restore_check(request.generation, *restore_token);
    if (run_connection_lost)
        handle_connection_lost(request.generation);
}

void Launcher::on(const RecheckDue& request)
{
    {
        auto state = state_->lock();
        if (!state || (*state)->generation != request.generation || !(*state)->recheck_pending
            || (*state)->recheck_token != request.token)
            return;
        (*state)->recheck_pending = false;
        // After the delay, the page must still report connected and the reason must still be
        // ConnectionLost.
        if ((*state)->page_connected != PageConnected::True || (*state)->reason != LauncherReason::ConnectionLost)
            return;
    }
    // With no online window left, a full new attempt is queued instead.
    if (!windows_.exists(online_window_label)) {
        (void)dispatch(OpenOnline{false});
        return;
    }
    LauncherMode previous;
    {
        auto state = state_->lock();
        if (!state)
            return;
        previous = (*state)->mode;
        if (previous != LauncherMode::Online && previous != LauncherMode::Offline)
            return;
        (*state)->mode = LauncherMode::Online;
        (*state)->reason = std::nullopt;
    }
    // Only a switch from offline brings the online window to the front.
    if (previous == LauncherMode::Offline)
        windows_.bring_online_to_front();
    // A callback that arrived while the connection was lost is followed now.
    follow_pending_callback();
    record(Phase::NetworkRestored, Outcome::Success);
}

}
