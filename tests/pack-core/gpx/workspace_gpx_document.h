#pragma once

#include <span>
#include <string>
#include <string_view>

namespace skarvel::gpx::testing {

struct RoutePoint {
    double lat;
    double lng;
    std::string_view name = {};
};

struct Mark {
    double lat;
    double lng;
    std::string_view name;
    std::string_view symbol;
    std::string_view note = {};
};

// A GPX document written the way the offline workspace exports a stored route: XML declaration,
// one route, LF line ends, the escaped route and point names, shortest round-trip numbers.
std::string workspace_gpx_document(std::string_view route_name, std::span<const RoutePoint> points);

// The workspace's export of marks: one waypoint each, with name, note as description, and symbol.
std::string workspace_marks_gpx_document(std::span<const Mark> marks);

}
