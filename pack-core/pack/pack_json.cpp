/*
 * Writes a pack as compact JSON text and reads that text back strictly. Writing builds the string
 * by hand in a fixed key order and escapes strings through json_string. Reading parses with
 * nlohmann::json while a parser callback watches for duplicate keys, checks the set of keys, then
 * reads each field through small readers that refuse wrong types and out-of-range numbers.
 */
#include "pack/pack_json.h"

#include "core/machine_text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace skarvel::pack {

namespace {

// Non-finite coordinates have no JSON number form, so they are written as null. When the digits
// hold neither a point nor an 'e', ".0" is added, so digits "10" become "10.0".
void append_bounds_number(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    const std::string digits = machine_number(value);
    out += digits;
    if (digits.find_first_of(".e") == std::string::npos)
        out += ".0";
}

// Accepts only integral JSON numbers, so 3.0 and 3.5 both fail. A negative signed value fails
// before the unsigned read, and a value above Integer's maximum fails, e.g. 256 for std::uint8_t.
template<typename Integer>
std::optional<Integer> read_unsigned(const nlohmann::json& value)
{
    if (!value.is_number_unsigned() && !value.is_number_integer())
        return std::nullopt;
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() < 0)
        return std::nullopt;
    const auto number = value.get<std::uint64_t>();
    if (number > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(number);
}

// Any element that is not a number, null included, refuses the whole bounds. Neither the range nor
// the order of the four numbers is checked here.
std::optional<Bounds> read_bounds(const nlohmann::json& value)
{
    if (!value.is_array() || value.size() != 4)
        return std::nullopt;
    std::array<double, 4> numbers {};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number())
            return std::nullopt;
        numbers[i] = value[i].get<double>();
    }
    return Bounds { numbers[0], numbers[1], numbers[2], numbers[3] };
}

// Parses `text` into a DOM, refusing duplicate keys in any object (the DOM would silently keep
// only the last one).
std::optional<nlohmann::json> parse_without_duplicate_keys(std::string_view text)
{
    // The parser would skip a byte-order mark; catalogue files never have one.
    if (text.starts_with("\xEF\xBB\xBF"))
        return std::nullopt;
    // One key set per open object, kept as a stack, so nested objects check their keys separately
    // and the same key may appear at different depths.
    std::vector<std::set<std::string>> keys_per_object;
    bool duplicate = false;
    auto on_event = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
            keys_per_object.emplace_back();
        } else if (event == Event::object_end) {
            keys_per_object.pop_back();
        } else if (event == Event::key) {
            // On a key event `parsed` holds the key string; a failed insert means this object
            // already had that key.
            if (!keys_per_object.back().insert(parsed.get<std::string>()).second)
                duplicate = true;
        }
        // Returning true keeps every element, so parsing continues; a duplicate is reported
        // through the flag only after parsing ends.
        return true;
    };
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    auto document = nlohmann::json::parse(text.begin(), text.end(), on_event, false);
    if (document.is_discarded() || duplicate)
        return std::nullopt;
    return document;
}

}

std::string json_string(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string pack_to_json(const Pack& pack)
{
    std::string out;
    out.reserve(256 + pack.name.size() + (pack.attribution ? pack.attribution->size() : 0));
    out += "{\"id\":";
    out += json_string(pack.id);
    out += ",\"name\":";
    out += json_string(pack.name);
    out += ",\"bounds\":[";
    append_bounds_number(out, pack.bounds.west);
    out += ',';
    append_bounds_number(out, pack.bounds.south);
    out += ',';
    append_bounds_number(out, pack.bounds.east);
    out += ',';
    append_bounds_number(out, pack.bounds.north);
    out += "],\"minZoom\":";
    // The std::uint8_t is promoted to int, so a zoom prints as digits, not as a character.
    out += std::to_string(pack.min_zoom);
    out += ",\"maxZoom\":";
    out += std::to_string(pack.max_zoom);
    out += ",\"format\":";
    out += json_string(tile_format_name(pack.format));
    out += ",\"bytes\":";
    out += std::to_string(pack.bytes);
    out += ",\"importedAt\":";
    out += std::to_string(pack.imported_at);
    out += ",\"attribution\":";
    out += pack.attribution ? json_string(*pack.attribution) : std::string("null");
    out += '}';
    return out;
}

std::optional<Pack> parse_pack_json(std::string_view text)
{
    const auto document = parse_without_duplicate_keys(text);
    if (!document || !document->is_object())
        return std::nullopt;

    static const std::set<std::string> required { "id", "name", "bounds", "minZoom", "maxZoom",
        "format", "bytes", "importedAt" };
    std::size_t required_seen = 0;
    // Counting works because duplicate keys were already refused: eight distinct required keys
    // mean all are present. Any key outside the nine allowed fails at once.
    for (const auto& [key, value] : document->items()) {
        if (required.contains(key))
            ++required_seen;
        else if (key != "attribution")
            return std::nullopt;
    }
    if (required_seen != required.size())
        return std::nullopt;

    const auto& object = *document;
    Pack pack;
    // The const operator[] lookups below rely on the key check above to guarantee that each key
    // exists.
    if (!object["id"].is_string() || !object["name"].is_string() || !object["format"].is_string())
        return std::nullopt;
    pack.id = object["id"].get<std::string>();
    pack.name = object["name"].get<std::string>();

    // Format names are case-sensitive: "PNG" or "jpeg" is refused.
    const auto format = object["format"].get<std::string>();
    if (format == "png")
        pack.format = TileFormat::Png;
    else if (format == "jpg")
        pack.format = TileFormat::Jpg;
    else
        return std::nullopt;

    const auto bounds = read_bounds(object["bounds"]);
    const auto min_zoom = read_unsigned<std::uint8_t>(object["minZoom"]);
    const auto max_zoom = read_unsigned<std::uint8_t>(object["maxZoom"]);
    const auto bytes = read_unsigned<std::uint64_t>(object["bytes"]);
    const auto imported_at = read_unsigned<std::uint64_t>(object["importedAt"]);
    // All numeric fields are read before any is tested, and one failure refuses the whole record.
    if (!bounds || !min_zoom || !max_zoom || !bytes || !imported_at)
        return std::nullopt;
    pack.bounds = *bounds;
    pack.min_zoom = *min_zoom;
    pack.max_zoom = *max_zoom;
    pack.bytes = *bytes;
    pack.imported_at = *imported_at;

    // find is needed because attribution may be absent. An explicit null leaves it empty just as
    // absence does, while any other type refuses the record.
    if (const auto attribution = object.find("attribution"); attribution != object.end()) {
        if (attribution->is_string())
            pack.attribution = attribution->get<std::string>();
        else if (!attribution->is_null())
            return std::nullopt;
    }
    return pack;
}

}
