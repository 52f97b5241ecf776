/*
 * Validates a page message as a runtime envelope in two stages. First, a strict JSON parse watches
 * parser events for repeated keys and excessive nesting. Then readers walk the parsed tree from
 * the top down (envelope, snapshot, viewport, route, points), each checking a closed key list,
 * JSON types and bounds. Any reader that answers none makes every caller above it answer none, so
 * one bad point rejects the whole envelope.
 */
#include "page_bridge/runtime_envelope.h"

#include "page_bridge/bounded_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <set>

namespace skarvel::page_bridge {

namespace {

using Json = nlohmann::json;

// The envelope nests five objects deep at most; anything deeper is not an envelope.
constexpr int max_depth = 6;

// Parses strictly: one value, no comments, no repeated keys, bounded nesting. None otherwise.
std::optional<Json> parse_strict_json(std::string_view text)
{
    // Set by the callback whenever a rule breaks. From then on the callback answers false, so the
    // parser drops what follows, and this flag decides rejection.
    bool rejected = false;
    // One key set per open object, innermost last. Arrays push nothing, so back() is the object
    // the current key belongs to.
    std::vector<std::set<std::string>> keys_per_object;
    auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            keys_per_object.emplace_back();
            [[fallthrough]];
        case Json::parse_event_t::array_start:
            // Objects fall through to share this check with arrays. The top-level value arrives at
            // depth 0, so containers at depths 0 to 5 pass. A valid envelope's deepest container,
            // a route point, sits at depth 4 (envelope, snapshot, route, points, point).
            if (depth >= max_depth)
                rejected = true;
            break;
        case Json::parse_event_t::object_end:
            keys_per_object.pop_back();
            break;
        case Json::parse_event_t::key:
            // An empty stack would mean a key outside any object, which is rejected. A false
            // `second` from insert flags a repeated key in the current object, as in
            // {"lat":1,"lat":2}.
            if (keys_per_object.empty() || !keys_per_object.back().insert(parsed.get<std::string>()).second)
                rejected = true;
            break;
        default:
            break;
        }
        return !rejected;
    };
    // With exceptions off, a syntax error yields a discarded value instead of a throw. With
    // comments not ignored, a comment is a syntax error.
    Json value = Json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false, /*ignore_comments=*/false);
    // Both checks are needed. A callback refusal only prunes the offending part from the result
    // and can leave a well-formed top-level object, so only the flag catches it.
    if (rejected || value.is_discarded())
        return std::nullopt;
    return value;
}

bool has_only_keys(const Json& object, std::initializer_list<std::string_view> allowed)
{
    // Only rejects foreign keys; each reader checks its required keys itself, and callers check
    // is_object first.
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (auto name : allowed)
            known = known || key == name;
        if (!known)
            return false;
    }
    return true;
}

std::optional<double> finite_number(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    // Integers and floats both count as numbers, so 12 and 12.5 are read alike. The finiteness
    // check rejects any non-finite double that arrives here.
    double value = found->get<double>();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

bool is_within_world(double lat, double lng)
{
    // Both bounds are inclusive: lat 85.0 passes and 85.01 fails; lng -180.0 passes.
    return std::fabs(lat) <= 85.0 && std::fabs(lng) <= 180.0;
}

std::optional<Viewport> read_viewport(const Json& value)
{
    if (!value.is_object() || !has_only_keys(value, {"lat", "lng", "zoom"}))
        return std::nullopt;
    auto lat = finite_number(value, "lat");
    auto lng = finite_number(value, "lng");
    auto zoom = finite_number(value, "zoom");
    // Zoom must lie between 3 and 19 inclusive, so 2.5 or 20 reject the viewport, and with it the
    // envelope.
    if (!lat || !lng || !zoom || !is_within_world(*lat, *lng) || *zoom < 3.0 || *zoom > 19.0)
        return std::nullopt;
    return Viewport{*lat, *lng, *zoom};
}

std::optional<Point> read_point(const Json& value)
{
    if (!value.is_object() || !has_only_keys(value, {"lat", "lng"}))
        return std::nullopt;
    auto lat = finite_number(value, "lat");
    auto lng = finite_number(value, "lng");
    if (!lat || !lng || !is_within_world(*lat, *lng))
        return std::nullopt;
    return Point{*lat, *lng};
}

// A required bounded text.
std::optional<std::string> read_text(const Json& object, const char* key, std::size_t max_characters)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    // The bound is counted in scalar values by is_bounded_text, so an 80-character name may take
    // more than 80 bytes.
    const auto& text = found->get_ref<const std::string&>();
    if (!is_bounded_text(text, max_characters))
        return std::nullopt;
    return text;
}

// An optional bounded text: absent or null is none. The outer none means invalid.
std::optional<std::optional<std::string>> read_optional_text(const Json& object, const char* key)
{
    auto found = object.find(key);
    // Absent and null both mean no text, which is the empty inner optional. A present value that
    // is not a string or breaks the 80-character name bound becomes the outer none and rejects the
    // route.
    if (found == object.end() || found->is_null())
        return std::optional<std::string>{};
    auto text = read_text(object, key, max_route_name_characters);
    if (!text)
        return std::nullopt;
    return std::optional<std::string>{std::move(*text)};
}

std::optional<Route> read_route(const Json& value)
{
    if (!value.is_object() || !has_only_keys(value, {"id", "name", "fromName", "toName", "points"}))
        return std::nullopt;
    auto id = read_text(value, "id", max_route_id_characters);
    auto name = read_text(value, "name", max_route_name_characters);
    auto from_name = read_optional_text(value, "fromName");
    auto to_name = read_optional_text(value, "toName");
    auto points_value = value.find("points");
    // Every field is read before this combined check. Read order affects only the work done, not
    // the answer.
    if (!id || !name || !from_name || !to_name || points_value == value.end() || !points_value->is_array())
        return std::nullopt;
    // The length is checked before any point is read, so a 6000-point array fails without parsing
    // its items, and so does a single-point route.
    if (points_value->size() < min_route_points || points_value->size() > max_route_points)
        return std::nullopt;
    Route route{std::move(*id), std::move(*name), std::move(*from_name), std::move(*to_name), {}};
    route.points.reserve(points_value->size());
    for (const auto& item : *points_value) {
        auto point = read_point(item);
        if (!point)
            return std::nullopt;
        route.points.push_back(*point);
    }
    return route;
}

std::optional<Snapshot> read_snapshot(const Json& value)
{
    if (!value.is_object() || !has_only_keys(value, {"viewport", "route"}))
        return std::nullopt;
    auto viewport_value = value.find("viewport");
    // The viewport is required, while the route may be missing or null.
    if (viewport_value == value.end())
        return std::nullopt;
    auto viewport = read_viewport(*viewport_value);
    if (!viewport)
        return std::nullopt;
    Snapshot snapshot{*viewport, std::nullopt};
    auto route_value = value.find("route");
    // A null route is treated like a missing one; any other value must read as a valid route.
    if (route_value != value.end() && !route_value->is_null()) {
        auto route = read_route(*route_value);
        if (!route)
            return std::nullopt;
        snapshot.route = std::move(*route);
    }
    return snapshot;
}

}

std::optional<Envelope> parse_runtime_envelope(std::string_view message)
{
    // The size is checked before parsing, so an oversized message costs no JSON work.
    if (message.size() > max_message_bytes)
        return std::nullopt;
    auto value = parse_strict_json(message);
    if (!value || !value->is_object() || !has_only_keys(*value, {"type", "connected", "snapshot"}))
        return std::nullopt;
    auto type = value->find("type");
    auto connected = value->find("connected");
    auto snapshot_value = value->find("snapshot");
    // `snapshot` must be present but may be null. `connected` must be a JSON boolean, so 0 or
    // "true" fails.
    if (type == value->end() || !type->is_string() || connected == value->end() || !connected->is_boolean()
        || snapshot_value == value->end())
        return std::nullopt;
    // Compared exactly, case included, so a message of the right shape but another type name is
    // rejected.
    if (type->get_ref<const std::string&>() != runtime_envelope_type)
        return std::nullopt;
    // Stored from the constant, which equals the message's type by the check above.
    Envelope envelope{std::string(runtime_envelope_type), connected->get<bool>(), std::nullopt};
    if (!snapshot_value->is_null()) {
        auto snapshot = read_snapshot(*snapshot_value);
        if (!snapshot)
            return std::nullopt;
        envelope.snapshot = std::move(*snapshot);
    }
    return envelope;
}

}
