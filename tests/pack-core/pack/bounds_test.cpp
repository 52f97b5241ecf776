/*
 * Tests the pack bounds helpers: parsing a four-number text into `Bounds`, checking that bounds
 * are finite, ordered and inside the Mercator world, clipping declared bounds to the area the
 * tiles cover, and taking the union of tile extents over several zooms. The cases read the four
 * values as west, south, east, north.
 */
#include "pack/bounds.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace skarvel::pack {
namespace {

TEST(ParseBoundsValue, AcceptsFourValidNumbersOnly)
{
    // Spaces of any kind may sit around the commas, even U+3000 and tabs, and plain decimal forms
    // such as `.5`, `2.` and `6E1` are accepted. Reversed order, a wrong count, a trailing comma
    // or an empty field are refused. So are values out of range, infinity, NaN, hexadecimal, a
    // bare exponent, overflow such as `1e999` and any other separator.
    const struct {
        std::string value;
        std::optional<Bounds> expected;
    } cases[] = {
        { "-10, 50, 10, 60", Bounds { -10, 50, 10, 60 } },
        { "-10,50,10,60", Bounds { -10, 50, 10, 60 } },
        { "\t-180 ,-85.05112878,\u3000180, 85.05112878 ", Bounds { -180, -85.05112878, 180, 85.05112878 } },
        { "+1.5e0, .5, 2., 6E1", Bounds { 1.5, 0.5, 2, 60 } },
        { "10, 50, -10, 60", std::nullopt },
        { "-10, 60, 10, 50", std::nullopt },
        { "-10, 50, 10", std::nullopt },
        { "-10, 50, 10, 60,", std::nullopt },
        { "-10, 50, 10, 60, 70", std::nullopt },
        { "-10, , 10, 60", std::nullopt },
        { "-181, 50, 10, 60", std::nullopt },
        { "-10, 50, 10, 85.06", std::nullopt },
        { "-10, 50, 10, inf", std::nullopt },
        { "nan, 50, 10, 60", std::nullopt },
        { "0x1, 50, 10, 60", std::nullopt },
        { "-10, 50, 10, 60e", std::nullopt },
        { "-10, 50, 10, 1e999", std::nullopt },
        { "-10; 50; 10; 60", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.value);
        EXPECT_EQ(parse_bounds_value(test.value), test.expected);
    }
}

TEST(BoundsValid, NeedsFiniteOrderedValuesInsideTheMercatorWorld)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The exact limits ±180 and ±85.05112878 pass, and anything just beyond them fails.
    EXPECT_TRUE(bounds_valid({ -180, -85.05112878, 180, 85.05112878 }));
    EXPECT_FALSE(bounds_valid({ -180.0000001, 0, 1, 1 }));
    EXPECT_FALSE(bounds_valid({ 0, -85.051128781, 1, 1 }));
    // Equal west and east, or equal south and north, fail, so the order must be strict.
    EXPECT_FALSE(bounds_valid({ 1, 0, 1, 1 }));
    EXPECT_FALSE(bounds_valid({ 0, 1, 1, 1 }));
    EXPECT_FALSE(bounds_valid({ nan, 0, 1, 1 }));
}

TEST(ClipToTiles, KeepsTheDeclaredPartTheTilesCover)
{
    struct Case {
        const char* what;
        Bounds declared;
        Bounds tiles;
        Bounds expected;
    };
    // When the declared bounds miss the tiles, or touch them only along an edge so no area is
    // shared, the result is the tile bounds themselves.
    const Case cases[] = {
        { "declared inside the tiles", { -10, 50, 10, 60 }, { -22.5, 40, 22.5, 66 }, { -10, 50, 10, 60 } },
        { "declared world, tiles of Europe", { -180, -85, 180, 85 }, { -22.5, 31, 45, 72 }, { -22.5, 31, 45, 72 } },
        { "overlapping on one side", { -10, 50, 10, 60 }, { 0, 40, 22.5, 66 }, { 0, 50, 10, 60 } },
        { "declared apart from the tiles", { -80, -10, -70, 0 }, { 0, 40, 22.5, 66 }, { 0, 40, 22.5, 66 } },
        { "touching at one edge only", { -10, 50, 0, 60 }, { 0, 40, 22.5, 66 }, { 0, 40, 22.5, 66 } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(clip_to_tiles(test.declared, test.tiles), test.expected);
    }
}

TEST(TileExtentUnion, SingleZoomZeroTileSpansTheMercatorWorld)
{
    TileExtentUnion extent;
    extent.add(0, 0, 0);
    const Bounds bounds = extent.value();
    EXPECT_EQ(bounds.west, -180.0);
    EXPECT_EQ(bounds.east, 180.0);
    // From the tile formula, not from the ±85.05112878 constants.
    EXPECT_DOUBLE_EQ(bounds.south, -85.0511287798066);
    EXPECT_DOUBLE_EQ(bounds.north, 85.0511287798066);
    EXPECT_NE(bounds.north, mercator_latitude_limit);
}

TEST(TileExtentUnion, WidensOverTilesOfSeveralZooms)
{
    TileExtentUnion extent;
    // At zoom 1, column 1 spans 0° to 180° of longitude and row 1 spans the equator down to the
    // southern limit.
    extent.add(1, 1, 1); // south-eastern quarter
    extent.add(2, 1, 1); // the second column and row of zoom 2, north-west of the centre
    const Bounds bounds = extent.value();
    // West comes from the zoom 2 tile: column 1 starts at −180 + 1·360/4 = −90.
    EXPECT_EQ(bounds.west, -90.0);
    EXPECT_EQ(bounds.east, 180.0);
    EXPECT_DOUBLE_EQ(bounds.south, -85.0511287798066);
    // North also comes from zoom 2: the top of row 1 is atan(sinh(π·(1 − 2·1/4))) =
    // atan(sinh(π/2)), about 66.513°, because the zoom 1 tile reaches only to 0°.
    EXPECT_NEAR(bounds.north, 66.51326044311186, 1e-12);
}

}
}
