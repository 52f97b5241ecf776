#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace skarvel::pack {

// Geographic extent of a pack in degrees.
struct Bounds {
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;

    bool operator==(const Bounds&) const = default;
};

// Web Mercator's latitude limit.
inline constexpr double mercator_latitude_limit = 85.05112878;

// All four values finite, inside the Web Mercator world, west < east and south < north.
bool bounds_valid(const Bounds& bounds);

// Reads a "bounds" metadata value: four comma-separated decimal numbers (white space around
// each allowed) in the order west, south, east, north. Answers nothing unless there are exactly
// four numbers that satisfy `bounds_valid`.
std::optional<Bounds> parse_bounds_value(std::string_view value);

// The part of the declared `bounds` that the tiles cover (`tiles`, their extent), so that a
// pack whose metadata claims more of the world than it holds is shown where its tiles are; the
// tiles' extent alone when the two do not overlap.
Bounds clip_to_tiles(const Bounds& declared, const Bounds& tiles);

// The union of the extents of the tiles seen so far. Each edge of a tile is a monotonic function
// of its column or row, so it is enough to keep the extreme column and row per zoom level and
// turn them into degrees once at the end: a tile scan then costs four comparisons per tile
// instead of two hyperbolic functions.
class TileExtentUnion {
public:
    TileExtentUnion();

    // `zoom` ≤ 22; `column` and `row_from_north` below 2^zoom.
    void add(std::uint32_t zoom, std::uint32_t column, std::uint32_t row_from_north);
    // Widens by every tile added to `other`.
    void add(const TileExtentUnion& other);

    // Starts from west 180, south 85.05112878, east −180, north −85.05112878 and widens by every
    // added tile; a computed edge that is not a number leaves the edge unchanged.
    Bounds value() const;

private:
    struct ZoomExtremes {
        std::uint32_t min_column;
        std::uint32_t max_column;
        std::uint32_t min_row;
        std::uint32_t max_row;
        bool seen;
    };
    std::array<ZoomExtremes, 23> zooms_;
};

}
