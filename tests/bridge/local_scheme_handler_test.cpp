/*
 * Tests the tile route and LocalSchemeHandler. tile_address_of_path accepts only a canonical pack
 * id followed by plain decimal z/x/y within range. The fixture builds a library with one readable
 * pack and one whose stored file is overwritten with text. It then drives the handler through
 * RecordedResponse, which blocks until an answer is finished. Tiles reach only the offline window
 * on the local page, every kind of failure must give one identical 404, and the page itself is
 * served to any window.
 */
#include "bridge/local_scheme_handler.h"
#include "bridge/tile_route.h"

#include "mbtiles_fixture.h"
#include "pack/import_file.h"
#include "pack/library_state.h"
#include "pack/tile_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <optional>

namespace skarvel::bridge {
namespace {

// A well-formed id that is never imported, used both by the route tests and for a pack that is not
// stored.
constexpr auto pack_id = "9f1c2d3e-0000-4000-8000-000000000001";

TEST(TileRoute, TakesOnlyACanonicalIdAndPlainNumbers)
{
    const std::string base = std::string(tile_path_prefix) + pack_id + "/";
    auto address = tile_address_of_path(base + "12/2150/1189");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->pack_id, pack_id);
    EXPECT_EQ(address->z, 12);
    EXPECT_EQ(address->x, 2150u);
    EXPECT_EQ(address->y, 1189u);
    EXPECT_TRUE(tile_address_of_path(base + "0/0/0"));
    EXPECT_TRUE(tile_address_of_path(base + "255/4294967295/4294967295"));

    // Each refused path breaks one rule: wrong segment count, a trailing slash, a leading zero, a
    // sign, z 256 or x 4294967296, hex, a space, a stray character, an empty segment, an
    // upper-case id, encoded or plain traversal, or a different prefix.
    for (const std::string& refused : {
             base + "12/2150",
             base + "12/2150/1189/",
             base + "12/2150/1189/7",
             base + "012/2150/1189",
             base + "12/+2150/1189",
             base + "12/-1/1189",
             base + "256/0/0",
             base + "1/4294967296/0",
             base + "1/0x1/0",
             base + "1/ 1/0",
             base + "1/1/1?",
             base + "/1/1/1",
             std::string(tile_path_prefix) + "9F1C2D3E-0000-4000-8000-000000000001/1/1/1",
             std::string(tile_path_prefix) + "..%2f..%2fsecret/1/1/1",
             std::string(tile_path_prefix) + "../" + pack_id + "/1/1/1",
             std::string("/tile/") + pack_id + "/1/1/1",
         })
        EXPECT_FALSE(tile_address_of_path(refused)) << refused;
}

// Passes the handler's answer from whatever thread finishes it to the test through a promise. A
// second finish would throw, since a promise can be set only once.
class RecordedResponse final : public host::SchemeReply {
public:
    void finish(host::SchemeResponse response) override { answer_.set_value(std::move(response)); }
    host::SchemeResponse wait() { return future_.get(); }

private:
    std::promise<host::SchemeResponse> answer_;
    // Initialised from answer_, which is declared first and so is already constructed.
    std::future<host::SchemeResponse> future_ = answer_.get_future();
};

class LocalSchemeHandlerTest : public ::testing::Test {
protected:
    LocalSchemeHandlerTest()
    {
        // The handler shares library_, so the library is opened first. The pack imported below
        // with zoom range 0..1 is the readable one.
        library_ = *pack::open_library(data_.path());
        handler_.emplace(runtime_, library_, std::make_shared<pack::TileLanes>());
        pack::testing::MbtilesContent content;
        pack::testing::set_metadata(content, "minzoom", std::string("0"));
        pack::testing::set_metadata(content, "maxzoom", std::string("1"));
        id_ = import(content, "Skjærgården.mbtiles");
        // A second pack whose stored file is then overwritten: every read of it fails.
        pack::testing::set_metadata(content, "name", std::string("Ødelagt"));
        broken_id_ = import(content, "Ødelagt.mbtiles");
        // The stored file is found as <id>.mbtiles in the library directory.
        std::ofstream(library_->directory() / (broken_id_ + ".mbtiles"), std::ios::trunc) << "ikke en database";
    }

    // Writes the content as an MBTiles file outside the library and imports it. Returns the new
    // pack's id, or an empty id after marking the test failed.
    std::string import(const pack::testing::MbtilesContent& content, const std::string& name)
    {
        auto chosen = elsewhere_.path() / name;
        pack::testing::write_mbtiles(chosen, content);
        auto imported = pack::import_file(*library_, chosen);
        EXPECT_TRUE(imported) << (imported ? "" : imported.error());
        return imported ? imported->pack.id : std::string();
    }

    // Sends one request as the offline window on the local page unless told otherwise, and blocks
    // until the handler answers.
    host::SchemeResponse request(std::string url, std::string window = "offline",
        std::string page = "skarvel-app://localhost/index.html")
    {
        auto reply = std::make_shared<RecordedResponse>();
        handler_->handle({ .url = std::move(url), .window_label = std::move(window), .page_url = std::move(page) }, reply);
        return reply->wait();
    }

    std::string tile_url(std::string_view zxy, const std::string& id = {}) const
    {
        return "skarvel-app://localhost/tiles/" + (id.empty() ? id_ : id) + "/" + std::string(zxy);
    }

    pack::testing::TempDir data_;
    pack::testing::TempDir elsewhere_;
    AsyncRuntime runtime_ { 2, 8 };
    std::shared_ptr<pack::LibraryState> library_;
    std::optional<LocalSchemeHandler> handler_;
    std::string id_;
    std::string broken_id_;
};

// A response carries its bytes either in static_body or in body; a non-empty static_body wins.
std::string body_of(const host::SchemeResponse& response)
{
    if (!response.static_body.empty())
        return std::string(response.static_body.begin(), response.static_body.end());
    return response.body;
}

// The value of the answer's one header called `name`; empty when there is none, "(twice)" when there are more.
std::string header_of(const host::SchemeResponse& response, std::string_view name)
{
    auto named = [&](const auto& header) { return header.first == name; };
    if (std::ranges::count_if(response.headers, named) > 1)
        return "(twice)";
    auto found = std::ranges::find_if(response.headers, named);
    return found == response.headers.end() ? std::string() : found->second;
}

// Compares status, reason, type, body and headers in order, so two 404s must match in every field
// a page can see.
bool same_answer(const host::SchemeResponse& a, const host::SchemeResponse& b)
{
    return a.status == b.status && a.reason == b.reason && a.content_type == b.content_type && body_of(a) == body_of(b)
        && a.headers == b.headers;
}

TEST_F(LocalSchemeHandlerTest, TheOfflinePageGetsTheTileAsTheImageItIs)
{
    // Tile 0/0/0 must come back as the very PNG bytes stored, with nosniff so the declared type is
    // kept.
    auto tile = request(tile_url("0/0/0"));
    EXPECT_EQ(tile.status, 200);
    EXPECT_EQ(tile.content_type, "image/png");
    auto png = pack::testing::png_tile();
    EXPECT_EQ(body_of(tile), std::string(png.begin(), png.end()));
    EXPECT_EQ(header_of(tile, "X-Content-Type-Options"), "nosniff");
    // A pack id's tiles never change, so the engine may keep a tile it was sent.
    EXPECT_EQ(header_of(tile, "Cache-Control"), "private, max-age=31536000, immutable");
}

// A missing tile, a failed read, a bad address and a caller that may not read tiles all get the
// same "not found", so that no page learns anything from the difference.
TEST_F(LocalSchemeHandlerTest, EverythingElseIsTheSameNotFound)
{
    // Reading the broken pack directly must fail, or the failed-read case below would test
    // nothing.
    ASSERT_FALSE(pack::read_tile_image(*library_, { .pack_id = broken_id_, .z = 0, .x = 0, .y = 0 }))
        << "the broken pack is read after all";
    // Zoom 1 lies inside the pack's range 0..1 but no tile is expected at 1/0/0. This plain
    // not-found answer is what the other cases are compared with.
    auto missing = request(tile_url("1/0/0"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(body_of(missing), "Ikke funnet.");
    // Never kept: a read that failed for a moment is asked again.
    EXPECT_EQ(header_of(missing, "Cache-Control"), "no-store");

    struct Case {
        const char* what;
        std::string url;
        std::string window;
        std::string page;
    };
    const std::string local_page = "skarvel-app://localhost/index.html";
    // Zoom 2 is past maxzoom 1. Zoom 1 has 2^1 = 2 columns, 0 and 1, so x 2 is outside. "00" has a
    // leading zero, which the route refuses.
    for (const auto& [what, url, window, page] : std::vector<Case> {
             { "a failed read", tile_url("0/0/0", broken_id_), "offline", local_page },
             { "a zoom outside the pack", tile_url("2/0/0"), "offline", local_page },
             { "a column outside the zoom", tile_url("1/2/0"), "offline", local_page },
             { "a pack that is not stored", "skarvel-app://localhost/tiles/" + std::string(pack_id) + "/0/0/0", "offline", local_page },
             { "the online window", tile_url("0/0/0"), "online", local_page },
             { "no window of the program", tile_url("0/0/0"), "", "" },
             { "another origin in the offline window", tile_url("0/0/0"), "offline", "https://kart.skarvel.no/" },
             { "a path the route does not take", tile_url("00/0/0"), "offline", local_page },
         }) {
        auto answer = request(url, window, page);
        EXPECT_TRUE(same_answer(answer, missing)) << what << ": " << answer.status << " " << body_of(answer);
    }
}

TEST_F(LocalSchemeHandlerTest, ThePageItselfIsServedToAnyWindow)
{
    // Unlike tiles, index.html reaches the online window on a remote page; a missing file is a
    // 404.
    auto page = request("skarvel-app://localhost/index.html", "online", "https://kart.skarvel.no/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
    EXPECT_TRUE(body_of(page).starts_with("<!doctype html>") || body_of(page).starts_with("<!DOCTYPE html>"));
    EXPECT_EQ(request("skarvel-app://localhost/nothing-here.js").status, 404);
}

}
}
