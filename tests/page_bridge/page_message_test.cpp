/*
 * Tests that accept_page_message takes a message only from a URL with the service's exact scheme,
 * host and port and only as well-formed text. Also tests that offline_snapshot_json writes
 * snapshots in a fixed key order that parse_runtime_envelope reads back unchanged.
 */
#include "page_bridge/offline_snapshot_json.h"
#include "page_bridge/page_message.h"

#include <gtest/gtest.h>

namespace skarvel::page_bridge {
namespace {

const links::ServiceOrigin service{"kart.skarvel.test", 443};
const std::string message = R"({"type":"skarvel.runtime.v1","connected":true,"snapshot":null})";

TEST(PageMessage, IsAcceptedOnlyFromTheServiceOrigin)
{
    struct Source {
        std::string url;
        bool accepted;
    };
    // An explicit default port and an uppercase host still match. Another port, plain http, a
    // lookalike suffix host, user info, a control character, a non-ASCII control sequence, a
    // non-URL, an empty string and an over-long URL do not.
    const Source sources[] = {
        {"https://kart.skarvel.test/", true},
        {"https://kart.skarvel.test:443/kart?x=1#y", true},
        {"https://KART.skarvel.test/", true},
        {"https://kart.skarvel.test:8443/", false},
        {"http://kart.skarvel.test/", false},
        {"https://other.example/", false},
        {"https://kart.skarvel.test.evil.example/", false},
        {"https://user@kart.skarvel.test/", false},
        {"https://:pw@kart.skarvel.test/", false},
        {"https://kart.skarvel.test/\x01", false},
        {"https://kart.skarvel.test/\xC2\x85", false},
        {"about:blank", false},
        {"", false},
        {"https://kart.skarvel.test/" + std::string(max_source_url_bytes, 'a'), false},
    };
    for (const auto& source : sources)
        EXPECT_EQ(accept_page_message(source.url, message, service).has_value(), source.accepted) << source.url;
}

TEST(PageMessage, MustBeAStringOfWellFormedText)
{
    // No value means the message was not a string at all.
    EXPECT_FALSE(accept_page_message("https://kart.skarvel.test/", std::nullopt, service));
    std::string broken = message;
    // An 0xFF byte is never valid UTF-8, so the text is malformed.
    broken.insert(broken.find("null"), "\xFF");
    EXPECT_FALSE(accept_page_message("https://kart.skarvel.test/", broken, service));
}

TEST(PageMessage, HonoursAServiceOnAnotherPort)
{
    links::ServiceOrigin test_build{"localhost", 8443};
    EXPECT_TRUE(accept_page_message("https://localhost:8443/", message, test_build));
    // Without a port, https means 443, which does not match the configured 8443.
    EXPECT_FALSE(accept_page_message("https://localhost/", message, test_build));
}

TEST(OfflineSnapshotJson, WritesTheStoredSnapshotInItsFixedLayout)
{
    EXPECT_EQ(offline_snapshot_json(std::nullopt), "null");
    // A whole zoom is written without decimals, an absent route is left out entirely, and 1e-7 is
    // written as 1e-07.
    EXPECT_EQ(offline_snapshot_json(Snapshot{{59.9, 10.75, 12}, std::nullopt}),
        R"({"viewport":{"lat":59.9,"lng":10.75,"zoom":12}})");
    Route route{"r\"1", "Tur", std::nullopt, "Bø", {{0.1, -0.2}, {1e-7, 180}}};
    EXPECT_EQ(offline_snapshot_json(Snapshot{{-85, 180, 3.5}, route}),
        R"({"viewport":{"lat":-85,"lng":180,"zoom":3.5},"route":{"id":"r\"1","name":"Tur","toName":"Bø",)"
        R"("points":[{"lat":0.1,"lng":-0.2},{"lat":1e-07,"lng":180}]}})");
}

TEST(OfflineSnapshotJson, RoundTripsThroughTheEnvelopeParser)
{
    // Digits down to the last place and a name with spaces must survive both writing and parsing
    // for the snapshots to compare equal.
    Route route{"r1", " Tur ", "Oslo", "Bergen", {{59.91234567891234, 10.7}, {60.1, 5.3}}};
    Snapshot snapshot{{59.91234567891234, 10.712345678901234, 12.345}, route};
    auto text = R"({"type":"skarvel.runtime.v1","connected":true,"snapshot":)" + offline_snapshot_json(snapshot) + "}";
    auto parsed = parse_runtime_envelope(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->snapshot, snapshot);
}

}
}
