#pragma once

#include "core/async_runtime.h"
#include "core/result.h"
#include "core/url.h"
#include "host/webview_host.h"
#include "launcher/launcher_dispatcher.h"
#include "launcher/launcher_handle.h"
#include "launcher/launcher_timers.h"
#include "launcher/startup_diagnostics.h"
#include "launcher/window_operations.h"
#include "links/service_origin.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace skarvel::launcher {

inline constexpr std::string_view status_unreadable_message = "Kartstatus kunne ikke leses.";
inline constexpr std::string_view diagnostics_unreadable_message = "Feilsøkingsinfo kunne ikke leses.";
inline constexpr std::string_view snapshot_unreadable_message = "Siste kartvisning kunne ikke leses.";

// Starts the connectivity probe for one attempt; it records its verdict through the handle while
// the attempt is current. Must return at once.
using ProbeStarter = std::function<void(const LauncherHandle& launcher, std::uint64_t generation)>;

struct LauncherConfig {
    links::ServiceOrigin service = links::configured_service_origin();
    // The offline window's settings (see `offline_window_settings`), made anew for every creation.
    // Left empty: the workspace page at `default_workspace_url` without a delegate.
    std::function<host::WindowSettings()> offline_window_settings;
    // The online window's navigation policy and close handling, one per built window.
    std::function<std::shared_ptr<host::WindowDelegate>()> online_window_delegate;
    // The position source in use, as the compact JSON object the diagnostics carry as
    // "positionSource". Left empty, the diagnostics have no such member.
    std::function<std::string()> position_source_json;
    // The operating system and toolkit versions the diagnostics name; left empty, they name none.
    RunDescription run;
    // How long the online page's first load waits for the offline page's first drawing
    // (`OfflinePageDrawn`), so that the two pages do not share the processor while the user waits
    // for the map; zero: it does not wait. The load watchdog counts from the window's creation
    // either way.
    std::chrono::milliseconds online_load_waits_for_offline_drawing { 0 };

    // Left empty, these default to the steady clock, the system clock (read once, at creation: the
    // diagnostics date every event from it), timers on the async runtime and the HTTPS probe of
    // the service origin; tests substitute scripted ones.
    MonotonicClock clock;
    std::function<std::chrono::system_clock::time_point()> wall_clock;
    std::shared_ptr<LauncherTimers> timers;
    ProbeStarter start_probe;
};

// The launcher: the state machine that decides whether the online service or the offline
// workspace is in front. Owns `RuntimeState` and the launcher queue; its request handlers run one
// at a time on the main thread and drive the two windows through the webview host.
//
// Start-up wiring (main thread): `create`, `start_dispatcher`, `record(Phase::Boot)`,
// `show_offline_window`, hand a callback link to the deep-link handling, then
// `dispatch(OpenOnline{false})`.
class Launcher : public std::enable_shared_from_this<Launcher> {
public:
    // Creates `RuntimeState` (mode "starting", reason "startup", started now) and the queue.
    // `host` and `runtime` must outlive the launcher.
    static std::shared_ptr<Launcher> create(host::WebviewHost& host, AsyncRuntime& runtime, LauncherConfig config);

    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;
    ~Launcher();

    // Starts the dispatcher thread that hands queued requests to the main thread. Once only.
    // Error: "failed to spawn thread".
    Result<void> start_dispatcher();

    // Any thread. Enqueues without blocking; error "Vent litt og prøv igjen." when the queue is
    // full or closed (recorded as "dispatch_full" or "dispatch_closed").
    Result<void> dispatch(LauncherRequest request) const;

    // Any thread. Appends one event; dropped when the state is poisoned.
    void record(Phase phase, std::optional<Outcome> outcome = std::nullopt,
        std::optional<std::uint16_t> http_status = std::nullopt,
        std::optional<std::int32_t> web_error_status = std::nullopt) const;

    // Main thread. Shows or creates the offline window; errors "Kartet uten nett kunne ikke
    // vises." / "Kartet uten nett kunne ikke åpnes.".
    Result<void> show_offline_window();

    // The command `launcher_status` (any thread; the command runs it on the main thread, as it
    // only copies state and never blocks for long): {"mode":…,"reason":…}.
    // Error: "Kartstatus kunne ikke leses.".
    Result<std::string> status_json() const;
    // The command `startup_diagnostics`. Error: "Feilsøkingsinfo kunne ikke leses.".
    Result<std::string> diagnostics_json() const;
    // The command `get_offline_snapshot`: the stored snapshot or "null".
    // Error: "Siste kartvisning kunne ikke leses.".
    Result<std::string> snapshot_json() const;
    // The command `open_online` (any thread): dispatches `OpenOnline` without retry and answers
    // "null" without waiting for it. Error: "Vent litt og prøv igjen.".
    Result<std::string> open_online() const;

    // Main thread. Remembers an accepted sign-in callback (the service's callback page, as
    // `links::accept_callback_link` answers it): false, and nothing changes, when the same URL was among the last 16
    // accepted or the state is poisoned; otherwise it becomes `pending_callback`, its hash joins
    // the recent ones and "callback_received" is recorded. The caller then dispatches `OpenOnline`.
    bool remember_callback(Url callback_url);

    // Main thread. Runs the handler of one request to completion. The dispatcher calls this;
    // tests may drive the launcher with it directly.
    void run_request(LauncherRequest request);

    LauncherHandle handle() const { return launcher_; }
    RuntimeState& state() const { return *state_; }
    LauncherQueue& queue() const { return *queue_; }

    struct Key {
    private:
        friend class Launcher;
        Key() = default;
    };
    Launcher(Key, host::WebviewHost& host, AsyncRuntime& runtime, LauncherConfig config);

private:
    enum class FallBack { LoadingOnly, AlsoWhenOnline };

    void on(const OpenOnline& request);
    void on(const ShowOffline& request);
    void on(const RevealCurrent& request);
    void on(const CreateOnline& request);
    void on(const BeginNavigation& request);
    void on(const NavigationStarted& request);
    void on(const NavigationFinished& request);
    void on(const HandlersFailed& request);
    void on(const LoadWatchdog& request);
    void on(const CallbackWatchdog& request);
    void on(const PageReport& request);
    void on(const RecheckDue& request);
    void on(const OfflinePageDrawn& request);

    void start_new_attempt();
    void fall_back_offline(std::uint64_t generation, FallBack when);
    bool follow_pending_callback();
    void reveal_online(std::uint64_t generation);
    void handle_connection_lost(std::uint64_t generation);
    void start_restore_check(std::uint64_t generation, std::uint64_t token);

    host::WebviewHost& host_;
    LauncherConfig config_;
    std::shared_ptr<RuntimeState> state_;
    // The system clock's reading as the state was created: the zero point of the event log in UTC.
    std::chrono::system_clock::time_point started_at_utc_;
    std::shared_ptr<LauncherQueue> queue_;
    LauncherHandle launcher_;
    WindowOperations windows_;
    std::unique_ptr<LauncherDispatcher> dispatcher_;
    // Main thread only, like every request handler.
    bool offline_page_drawn_ = false;
    std::optional<std::uint64_t> held_navigation_;
};

}
