/*
 * Writes the offline snapshot JSON by hand so that key order and number form stay fixed. The entry
 * point writes the viewport fields and then, when a route exists, hands off to the route helper
 * for its texts and points. Everything is appended to one growing string.
 */
#include "page_bridge/offline_snapshot_json.h"

#include "core/machine_text.h"

#include <nlohmann/json.hpp>

namespace skarvel::page_bridge {

namespace {

void append_string(std::string& out, const std::string& text)
{
    // dump() yields a quoted JSON string with escapes, so names that contain quotes or backslashes
    // still produce valid JSON.
    out += nlohmann::json(text).dump();
}

// Accepted numbers are finite, so the shortest round-trip form is always valid JSON.
void append_lat_lng(std::string& out, double lat, double lng)
{
    out += "\"lat\":";
    append_machine_number(out, lat);
    out += ",\"lng\":";
    append_machine_number(out, lng);
}

void append_route(std::string& out, const Route& route)
{
    out += "{\"id\":";
    append_string(out, route.id);
    out += ",\"name\":";
    append_string(out, route.name);
    if (route.from_name) {
        out += ",\"fromName\":";
        append_string(out, *route.from_name);
    }
    if (route.to_name) {
        out += ",\"toName\":";
        append_string(out, *route.to_name);
    }
    out += ",\"points\":[";
    for (std::size_t i = 0; i < route.points.size(); ++i) {
        // The first point opens without a comma, so two points give [{...},{...}] and an empty
        // list gives [].
        out += i == 0 ? "{" : ",{";
        append_lat_lng(out, route.points[i].lat, route.points[i].lng);
        out += "}";
    }
    out += "]}";
}

}

std::string offline_snapshot_json(const std::optional<Snapshot>& snapshot)
{
    // A missing snapshot writes the JSON literal null, not an empty object.
    if (!snapshot)
        return "null";
    std::string out = "{\"viewport\":{";
    append_lat_lng(out, snapshot->viewport.lat, snapshot->viewport.lng);
    out += ",\"zoom\":";
    append_machine_number(out, snapshot->viewport.zoom);
    out += "}";
    if (snapshot->route) {
        out += ",\"route\":";
        append_route(out, *snapshot->route);
    }
    out += "}";
    return out;
}

}
