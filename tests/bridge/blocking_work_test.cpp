/*
 * Checks that read_tile_on_lane runs tile reads through the async runtime and the tile lanes and
 * passes each result to its callback. A stored tile comes back as JSON text with the image in a
 * base64 field, and zoom 23 comes back as a failure. Both reads start before either answer is
 * awaited.
 */
#include "bridge/blocking_work.h"

#include "library_fixture.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace skarvel::bridge {
namespace {

TEST(BlockingWork, ReadTileAnswersThroughTheLanes)
{
    AsyncRuntime runtime { 2, pack::TileLanes::lane_count + 2 };
    pack::TileLanes lanes;
    pack::testing::LibraryFixture fixture;
    const pack::Pack pack = fixture.install(pack::testing::MbtilesContent {}, pack::testing::pack_id(1), 1);
    std::promise<Result<std::string>> tile;
    std::promise<Result<std::string>> refused;
    read_tile_on_lane(runtime, fixture.shared_library(), lanes, pack::TileAddress { pack.id, 0, 0, 0 },
        [&](Result<std::string> result) { tile.set_value(std::move(result)); });
    read_tile_on_lane(runtime, fixture.shared_library(), lanes, pack::TileAddress { pack.id, 23, 0, 0 },
        [&](Result<std::string> result) { refused.set_value(std::move(result)); });

    // Each promise is filled by its callback on whichever thread ran the read, and get() blocks
    // until that happens.
    const auto answer = tile.get_future().get();
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_TRUE(answer->starts_with(R"({"base64":"iVBORw0KGgo)")) << *answer;
    EXPECT_EQ(refused.get_future().get(), Result<std::string>(failure("Ugyldig zoomnivå.")));
}

}
}
