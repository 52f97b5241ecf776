#pragma once

#include "host/webview_host.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel::page_bridge {

// The message the online page posts about its connectivity, with a bounded snapshot of the map
// view and the current route. Values are kept exactly as accepted: texts untrimmed, numbers and
// point order unchanged.

struct Point {
    double lat;
    double lng;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Viewport {
    double lat;
    double lng;
    double zoom;
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

struct Route {
    std::string id;
    std::string name;
    std::optional<std::string> from_name;
    std::optional<std::string> to_name;
    std::vector<Point> points;
    friend bool operator==(const Route&, const Route&) = default;
};

struct Snapshot {
    Viewport viewport;
    std::optional<Route> route;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

inline constexpr std::string_view runtime_envelope_type = "skarvel.runtime.v1";

struct Envelope {
    // Always `runtime_envelope_type` once accepted.
    std::string type;
    bool connected;
    std::optional<Snapshot> snapshot;
    friend bool operator==(const Envelope&, const Envelope&) = default;
};

inline constexpr std::size_t max_message_bytes = host::max_page_message_bytes;
inline constexpr std::size_t max_route_id_characters = 200;
inline constexpr std::size_t max_route_name_characters = 80;
inline constexpr std::size_t min_route_points = 2;
inline constexpr std::size_t max_route_points = 5000;

// Parses one message text as a runtime envelope. None when the text is larger than
// `max_message_bytes`, is not exactly one JSON value (white space around it aside), repeats a key
// in any object, has a key outside an object's closed key list, misses a required key, has a value
// of the wrong JSON type, names another type, or breaks a bound of the viewport or route. A route
// that breaks a rule rejects the whole envelope. Any thread; no state.
std::optional<Envelope> parse_runtime_envelope(std::string_view message);

}
