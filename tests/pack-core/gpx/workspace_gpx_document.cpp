/*
 * Builds GPX 1.1 text in memory, laid out the way the workspace exports routes and marks, so tests
 * can compare against it. Both writers start from the shared `head`, which holds the XML
 * declaration and the opening `gpx` element. They append elements with LF line ends and close with
 * `</gpx>`. Names and notes pass through `escaped_name`, and every coordinate is printed by
 * `shortest` through `position`.
 */
#include "workspace_gpx_document.h"

#include <array>
#include <charconv>

namespace skarvel::gpx::testing {

namespace {

// Shortest text that reads back as the same double.
std::string shortest(double value)
{
    std::array<char, 32> text {};
    // `std::to_chars` with no format or precision writes the shortest text that parses back to the
    // same double, and 32 characters hold any such form.
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    // `written.ptr` points just past the last character written, so the string takes exactly that
    // text and none of the zero padding.
    return std::string(text.data(), written.ptr);
}

std::string escaped_name(std::string_view name)
{
    std::string escaped;
    for (char c : name) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        // Every other byte, including each byte of a multi-byte UTF-8 character, is copied
        // unchanged.
        default: escaped += c;
        }
    }
    return escaped;
}

std::string position(double lat, double lng)
{
    return "lat=\"" + shortest(lat) + "\" lon=\"" + shortest(lng) + "\"";
}

constexpr std::string_view head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<gpx version=\"1.1\" creator=\"Skarvel\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";

}

std::string workspace_gpx_document(std::string_view route_name, std::span<const RoutePoint> points)
{
    std::string document(head);
    document += "  <rte>\n";
    document += "    <name>" + escaped_name(route_name) + "</name>\n";
    for (const RoutePoint& point : points) {
        // A point without a name becomes a self-closing `rtept`; a named one gets a nested `name`
        // element.
        if (point.name.empty())
            document += "    <rtept " + position(point.lat, point.lng) + " />\n";
        else
            document += "    <rtept " + position(point.lat, point.lng) + "><name>" + escaped_name(point.name) + "</name></rtept>\n";
    }
    document += "  </rte>\n"
                "</gpx>\n";
    return document;
}

std::string workspace_marks_gpx_document(std::span<const Mark> marks)
{
    std::string document(head);
    for (const Mark& mark : marks) {
        document += "  <wpt " + position(mark.lat, mark.lng) + ">\n";
        // The name element is always written, even when the name is empty, unlike the note below.
        document += "    <name>" + escaped_name(mark.name) + "</name>\n";
        // An empty note leaves out the `desc` element entirely.
        if (!mark.note.empty())
            document += "    <desc>" + escaped_name(mark.note) + "</desc>\n";
        document += "    <sym>" + std::string(mark.symbol) + "</sym>\n";
        document += "  </wpt>\n";
    }
    document += "</gpx>\n";
    return document;
}

}
