#include "workspace_gpx_document.h"

#include <array>
#include <charconv>

namespace skarvel::gpx::testing {

namespace {

// Shortest text that reads back as the same double.
std::string shortest(double value)
{
    std::array<char, 32> text {};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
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
        default: escaped += c;
        }
    }
    return escaped;
}

}

std::string workspace_gpx_document(std::string_view route_name, std::span<const RoutePoint> points)
{
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<gpx version=\"1.1\" creator=\"Skarvel\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                           "  <trk>\n";
    document += "    <name>" + escaped_name(route_name) + "</name>\n";
    document += "    <trkseg>\n";
    for (const RoutePoint& point : points)
        document += "      <trkpt lat=\"" + shortest(point.lat) + "\" lon=\"" + shortest(point.lng) + "\" />\n";
    document += "    </trkseg>\n"
                "  </trk>\n"
                "</gpx>\n";
    return document;
}

}
