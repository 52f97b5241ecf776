#pragma once

#include "page_bridge/runtime_envelope.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <variant>

namespace skarvel::launcher {

// The units of work of the launcher queue. Every request that stems from asynchronous work
// carries the `generation` under which that work started, so that results of an abandoned attempt
// are recognised.

// Bring the online service to the front (start-up, `open_online`, menu, callbacks, restore check).
struct OpenOnline {
    bool retry = false;
};

// Switch to the offline workspace (menu).
struct ShowOffline {};

// Show and focus the window of the current face (a second start of the program).
struct RevealCurrent {};

// Build the online window for `generation`; `attempt` counts re-checks for a lingering old window.
struct CreateOnline {
    std::uint64_t generation;
    std::uint8_t attempt;
};

// The page handlers are installed: load the service (or the pending callback).
struct BeginNavigation {
    std::uint64_t generation;
};

struct NavigationStarted {
    std::uint64_t generation;
};

struct NavigationFinished {
    std::uint64_t generation;
    std::uint64_t navigation_id;
    // The newest navigation id the window's starting handler has seen, read when handled.
    std::shared_ptr<const std::atomic<std::uint64_t>> newest_started;
    std::int32_t web_error_status;
    bool is_success;
    bool on_service_origin;
    bool cancelled;
};

struct HandlersFailed {
    std::uint64_t generation;
};

struct LoadWatchdog {
    std::uint64_t generation;
};

struct CallbackWatchdog {
    std::uint64_t generation;
    // `links::callback_hash` of the callback URL whose load is watched.
    std::uint64_t url_hash;
};

// An accepted runtime message of the online page.
struct PageReport {
    page_bridge::Envelope envelope;
    std::uint64_t generation;
};

struct RecheckDue {
    std::uint64_t generation;
    std::uint64_t token;
};

// The offline page has drawn its map for the first time, or the wait for that ended: an online
// page load held until then starts now.
struct OfflinePageDrawn {};

using LauncherRequest = std::variant<OpenOnline, ShowOffline, RevealCurrent, CreateOnline, BeginNavigation,
    NavigationStarted, NavigationFinished, HandlersFailed, LoadWatchdog, CallbackWatchdog, PageReport, RecheckDue,
    OfflinePageDrawn>;

}
