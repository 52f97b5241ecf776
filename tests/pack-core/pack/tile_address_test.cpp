/*
 * Checks check_tile_address against a table of addresses. A valid address must give back its row
 * mirrored within its zoom's grid. A zoom above 22, or a column or row past the grid edge, must
 * fail with the listed message.
 */
#include "pack/tile_address.h"

#include <gtest/gtest.h>

#include <string>

namespace skarvel::pack {
namespace {

struct AddressCase {
    std::uint32_t zoom;
    std::uint32_t column;
    std::uint32_t row;
    // The mirrored row, or the message.
    std::uint32_t mirrored;
    std::string message;
};

TEST(CheckTileAddress, MirrorsRowsAndRefusesAddressesOutsideTheGrid)
{
    // At zoom 3 the grid is 8 wide, so row 2 mirrors to 7 - 2 = 5, and column 8 or row 8 lies
    // outside it.
    const AddressCase cases[] = {
        { 0, 0, 0, 0, "" },
        { 1, 0, 0, 1, "" },
        { 1, 0, 1, 0, "" },
        { 3, 7, 2, 5, "" },
        { 22, 4'194'303, 0, 4'194'303, "" },
        { 23, 0, 0, 0, "Ugyldig zoomnivå." },
        { 255, 0, 0, 0, "Ugyldig zoomnivå." },
        { 3, 8, 0, 0, "Ugyldig kartkoordinat." },
        { 3, 0, 8, 0, "Ugyldig kartkoordinat." },
        { 0, 4'294'967'295, 0, 0, "Ugyldig kartkoordinat." },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.zoom << "/" << test.column << "/" << test.row);
        const auto result = check_tile_address(test.zoom, test.column, test.row);
        if (test.message.empty()) {
            ASSERT_TRUE(result.has_value()) << result.error();
            EXPECT_EQ(*result, test.mirrored);
            // Mirroring twice must give back the original row.
            EXPECT_EQ(check_tile_address(test.zoom, test.column, *result), test.row);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), test.message);
        }
    }
}

}
}
