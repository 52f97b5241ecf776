#pragma once

#include <span>
#include <string>
#include <string_view>

namespace skarvel::gpx::testing {

struct RoutePoint {
    double lat;
    double lng;
};

// A GPX document written the way the offline workspace exports a stored route: XML declaration,
// one track with one segment, LF line ends, the escaped route name, shortest round-trip numbers.
std::string workspace_gpx_document(std::string_view route_name, std::span<const RoutePoint> points);

}
