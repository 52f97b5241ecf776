/*
 * Tests parse_runtime_envelope, which returns a parsed envelope only when the whole text has
 * exactly the expected shape, and otherwise returns nothing. Small builders compose the messages:
 * envelope wraps a snapshot, with_viewport adds a viewport and an optional route, route appends
 * two fixed points, and route_named and points produce names and point lists of a chosen length. A
 * parameterised table gives each case a name and whether it must be accepted. A separate test
 * checks that accepted values come through unchanged.
 */
#include "page_bridge/runtime_envelope.h"

#include <gtest/gtest.h>

#include <string>

namespace skarvel::page_bridge {
namespace {

// connected is spliced in unquoted as raw JSON, so passing "\"true\"" produces a JSON string where
// a boolean is expected.
std::string envelope(const std::string& snapshot, const std::string& connected = "true")
{
    return R"({"type":"skarvel.runtime.v1","connected":)" + connected + R"(,"snapshot":)" + snapshot + "}";
}

std::string with_viewport(const std::string& viewport, const std::string& route = "")
{
    std::string snapshot = R"({"viewport":)" + viewport;
    // An empty route leaves the route key out altogether, which differs from passing "null": both
    // cases are accepted, but by different paths.
    if (!route.empty())
        snapshot += R"(,"route":)" + route;
    return snapshot + "}";
}

const std::string viewport = R"({"lat":59.9,"lng":10.7,"zoom":12})";
const std::string two_points = R"([{"lat":59.9,"lng":10.7},{"lat":60,"lng":11}])";

std::string route(const std::string& fields)
{
    // fields must be JSON members without braces; the two points are appended after them so each
    // route case varies only its id and name fields.
    return "{" + fields + R"(,"points":)" + two_points + "}";
}

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// A name made of `count` copies of `text`, as the route of an otherwise valid envelope.
std::string route_named(const std::string& text, int count)
{
    return envelope(with_viewport(viewport, route(R"("id":"r","name":")" + repeated(text, count) + "\"")));
}

std::string points(int count)
{
    std::string list = "[";
    // Only the first point has no leading comma, so points(1) gives a one-element array and
    // points(0) would give "[]".
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"lat":1,"lng":2})";
    return list + "]";
}

// name becomes the suffix of each generated test name, and accepted is compared with whether
// parsing produced a value.
struct Case {
    const char* name;
    std::string message;
    bool accepted;
};

class EnvelopeCases : public ::testing::TestWithParam<Case> {};

TEST_P(EnvelopeCases, AreAcceptedOrRejectedWhole)
{
    // The message is streamed on failure, so a failing case shows the exact text that was parsed.
    EXPECT_EQ(parse_runtime_envelope(GetParam().message).has_value(), GetParam().accepted) << GetParam().message;
}

// The cases mark the boundaries: zoom 3 is accepted but 2.5 and 19.5 are not; latitude -85 is
// accepted but 85.0001 is not; longitude 180 is accepted but -180.5 is not; an id of 200
// characters is accepted but 201 is not; a name of 80 characters is accepted but 81 is not,
// counting both astral characters and escaped surrogate pairs as one each; a route needs between 2
// and 5000 points. The lambda names each instance after Case::name, so the names must be unique
// and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RuntimeEnvelope, EnvelopeCases,
    ::testing::Values(
        Case{"null_snapshot", envelope("null"), true},
        Case{"viewport_only", envelope(with_viewport(viewport)), true},
        Case{"white_space_around", " \n" + envelope("null") + "\t\r\n ", true},
        Case{"keys_in_any_order", R"({"snapshot":null,"connected":false,"type":"skarvel.runtime.v1"})", true},
        Case{"missing_snapshot", R"({"type":"skarvel.runtime.v1","connected":true})", false},
        Case{"extra_key", R"({"type":"skarvel.runtime.v1","connected":true,"snapshot":null,"version":1})", false},
        Case{"repeated_key", R"({"type":"skarvel.runtime.v1","connected":true,"connected":true,"snapshot":null})", false},
        Case{"connected_as_string", envelope("null", "\"true\""), false},
        Case{"wrong_type", R"({"type":"skarvel.runtime.v2","connected":true,"snapshot":null})", false},
        Case{"trailing_value", envelope("null") + " {}", false},
        Case{"array_instead_of_object", R"(["skarvel.runtime.v1",true,null])", false},
        Case{"comment", envelope("null") + " // x", false},
        Case{"not_json", "skarvel", false},
        Case{"snapshot_without_viewport", envelope("{}"), false},
        Case{"snapshot_extra_key", envelope(R"({"viewport":)" + viewport + R"(,"at":1})"), false},
        Case{"viewport_repeated_key", envelope(with_viewport(R"({"lat":1,"lat":1,"lng":2,"zoom":4})")), false},
        Case{"viewport_extra_key", envelope(with_viewport(R"({"lat":1,"lng":2,"zoom":4,"bearing":0})")), false},
        Case{"viewport_number_as_string", envelope(with_viewport(R"({"lat":"1","lng":2,"zoom":4})")), false},
        Case{"zoom_3_lat_minus_85_lng_180", envelope(with_viewport(R"({"lat":-85,"lng":180,"zoom":3})")), true},
        Case{"zoom_fraction", envelope(with_viewport(R"({"lat":1,"lng":2,"zoom":12.25})")), true},
        Case{"zoom_2_5", envelope(with_viewport(R"({"lat":1,"lng":2,"zoom":2.5})")), false},
        Case{"zoom_19_5", envelope(with_viewport(R"({"lat":1,"lng":2,"zoom":19.5})")), false},
        Case{"lat_85_0001", envelope(with_viewport(R"({"lat":85.0001,"lng":2,"zoom":4})")), false},
        Case{"lng_minus_180_5", envelope(with_viewport(R"({"lat":1,"lng":-180.5,"zoom":4})")), false},
        Case{"number_too_large", envelope(with_viewport(R"({"lat":1e400,"lng":2,"zoom":4})")), false},
        Case{"route_null", envelope(with_viewport(viewport, "null")), true},
        Case{"route_minimal", envelope(with_viewport(viewport, route(R"("id":"r","name":"Tur")"))), true},
        Case{"route_names_null", envelope(with_viewport(viewport, route(R"("id":"r","name":"Tur","fromName":null,"toName":null)"))), true},
        Case{"route_padded_name", envelope(with_viewport(viewport, route(R"("id":"r","name":"  Tur  ")"))), true},
        Case{"route_blank_name", envelope(with_viewport(viewport, route(R"("id":"r","name":"   ")"))), false},
        Case{"route_empty_id", envelope(with_viewport(viewport, route(R"("id":"","name":"Tur")"))), false},
        Case{"route_id_200", envelope(with_viewport(viewport, route(R"("id":")" + std::string(200, 'x') + R"(","name":"Tur")"))), true},
        Case{"route_id_201", envelope(with_viewport(viewport, route(R"("id":")" + std::string(201, 'x') + R"(","name":"Tur")"))), false},
        Case{"route_name_80_non_ascii", envelope(with_viewport(viewport, route(R"("id":"r","name":")" + [] { std::string s; for (int i = 0; i < 80; ++i) s += "ø"; return s; }() + "\""))), true},
        // Characters are Unicode scalar values: a ship (U+1F6A2) is one, though two UTF-16 units.
        Case{"route_name_80_astral", route_named("\U0001F6A2", 80), true},
        Case{"route_name_81_astral", route_named("\U0001F6A2", 81), false},
        Case{"route_name_80_escaped_pairs", route_named("\\ud83d\\udea2", 80), true},
        Case{"route_name_81_escaped_pairs", route_named("\\ud83d\\udea2", 81), false},
        Case{"route_name_lone_surrogate", route_named("\\ud800", 1), false},
        Case{"route_name_81", envelope(with_viewport(viewport, route(R"("id":"r","name":")" + std::string(81, 'n') + "\""))), false},
        Case{"route_to_name_line_feed", envelope(with_viewport(viewport, route(R"("id":"r","name":"Tur","toName":"A\nB")"))), false},
        Case{"route_from_name_c1_control", envelope(with_viewport(viewport, route(R"("id":"r","name":"Tur","fromName":"A\u0085")"))), false},
        Case{"route_name_nbsp_only", envelope(with_viewport(viewport, route(R"("id":"r","name":"\u00a0\u3000")"))), false},
        Case{"route_extra_key", envelope(with_viewport(viewport, route(R"("id":"r","name":"Tur","color":"red")"))), false},
        Case{"route_without_points", envelope(with_viewport(viewport, R"({"id":"r","name":"Tur"})")), false},
        Case{"route_one_point", envelope(with_viewport(viewport, R"({"id":"r","name":"Tur","points":)" + points(1) + "}")), false},
        Case{"route_5000_points", envelope(with_viewport(viewport, R"({"id":"r","name":"Tur","points":)" + points(5000) + "}")), true},
        Case{"route_5001_points", envelope(with_viewport(viewport, R"({"id":"r","name":"Tur","points":)" + points(5001) + "}")), false},
        Case{"point_out_of_range", envelope(with_viewport(viewport, R"({"id":"r","name":"Tur","points":[{"lat":1,"lng":2},{"lat":86,"lng":2}]})")), false},
        Case{"point_extra_key", envelope(with_viewport(viewport, R"({"id":"r","name":"Tur","points":[{"lat":1,"lng":2},{"lat":1,"lng":2,"alt":3}]})")), false},
        Case{"too_deep", envelope(with_viewport(viewport, R"({"id":"r","name":"Tur","points":[[[[[1]]]]]})")), false},
        Case{"oversized", envelope("null") + std::string(max_message_bytes, ' '), false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Longitude -10 is written without a decimal point, so this test also shows that integer JSON
// numbers are read as the same doubles.
TEST(RuntimeEnvelope, KeepsValuesExactlyAsSent)
{
    auto parsed = parse_runtime_envelope(envelope(
        with_viewport(R"({"lat":59.91,"lng":-10,"zoom":12.5})",
            R"({"id":"r1","name":" Tur ","toName":"Bergen","points":[{"lat":1.5,"lng":2},{"lat":-3,"lng":4}]})"),
        "false"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->type, "skarvel.runtime.v1");
    EXPECT_FALSE(parsed->connected);
    ASSERT_TRUE(parsed->snapshot);
    // The viewport is compared as a whole, which relies on Viewport having operator==.
    EXPECT_EQ(parsed->snapshot->viewport, (Viewport{59.91, -10, 12.5}));
    ASSERT_TRUE(parsed->snapshot->route);
    const auto& kept = *parsed->snapshot->route;
    EXPECT_EQ(kept.id, "r1");
    // A name that is blank after trimming is rejected, as route_blank_name shows, but the stored
    // name keeps its surrounding spaces.
    EXPECT_EQ(kept.name, " Tur ");
    // An absent fromName key gives an empty optional, the same as the explicit null accepted in
    // route_names_null.
    EXPECT_FALSE(kept.from_name);
    EXPECT_EQ(kept.to_name, "Bergen");
    EXPECT_EQ(kept.points, (std::vector<Point>{{1.5, 2}, {-3, 4}}));
}

}
}
