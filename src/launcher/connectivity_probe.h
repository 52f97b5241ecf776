#pragma once

#include "core/async_runtime.h"
#include "launcher/diagnostic_event.h"
#include "launcher/launcher_handle.h"
#include "links/service_origin.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace skarvel::launcher {

inline constexpr std::size_t max_probe_body_bytes = 1024;

// Where the probe asks: https://host[:port]/desktop-connectivity.json (the port written only when
// it is not 443; `host` as in a URL, lower case), trusting `ca_path` (a PEM file) when it is not
// empty.
struct ProbeTarget {
    std::string host;
    std::uint16_t port = 443;
    std::string ca_path;

    static ProbeTarget for_service(const links::ServiceOrigin& service, std::string ca_path);
    std::string url() const;
};

struct ProbeResult {
    // One of the nine probe outcomes, "reachable" to "client_error".
    Outcome outcome;
    // Present whenever a response head was received.
    std::optional<std::uint16_t> http_status;
    friend bool operator==(const ProbeResult&, const ProbeResult&) = default;
};

// Asks the service once whether it answers as the expected service: GET without following
// redirects, 2 s to connect, 4 s in all, no connection reuse, the product's user agent,
// "Cache-Control: no-cache" and "Accept: application/json"; at most 1024 body bytes, which must be
// a JSON object with "app" = "Skarvel" and "online" = true. Every failure becomes an outcome.
// Blocks for up to about 4 s; any thread but the main thread.
ProbeResult run_probe(const ProbeTarget& target);

// Runs `run_probe` on the async runtime and records "probe_finished" with its verdict only while
// `generation` is still the current attempt. The probe blocks its thread for up to 4 s, so it runs
// on the blocking pool, which keeps the task pool free for the launcher's timers even when several
// attempts follow each other quickly. Returns at once; any thread.
void start_probe(AsyncRuntime& runtime, LauncherHandle launcher, std::uint64_t generation, ProbeTarget target);

}
