/*
 * Reads and checks geographic bounds and works out the extent that a pack's tiles cover.
 * TileExtentUnion keeps only the extreme column and row per zoom while tiles are added, and
 * partial unions can be merged. `value` turns those extremes into degrees in one pass at the end.
 * `clip_to_tiles` then narrows bounds read by `parse_bounds_value` to that extent, and
 * `bounds_valid` decides between the clipped box and the tiles' own box.
 */
#include "pack/bounds.h"

#include "core/unicode_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace skarvel::pack {

namespace {

// This is 180/π, which turns the radians from `atan` into degrees.
constexpr double degrees_per_radian = 57.29577951308232;

// Optional sign, digits with an optional decimal point, optional exponent; nothing else
// (no "inf", "nan" or hexadecimal forms).
bool is_decimal_number(std::string_view text)
{
    // Walks `text` with one cursor shared by the `digits` lambda, so each step goes on from where
    // the last one stopped.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa_digits = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa_digits += digits();
    }
    // Digits are required on at least one side of the point: "5.", ".5" and "5" pass, while "."
    // and "-" fail. Empty text also fails here, which `read_decimal` relies on when it reads
    // `text.front()`.
    if (mantissa_digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        // An exponent marker must be followed by digits, so "1e" and "1e+" are refused.
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

std::optional<double> read_decimal(std::string_view text)
{
    if (!is_decimal_number(text))
        return std::nullopt;
    // `std::from_chars` does not accept a leading '+', so it is removed here after the syntax
    // check has allowed it.
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value beyond the range of double, such as "1e400", comes back as an error and is refused,
    // not turned into infinity.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

double tile_west(std::uint32_t column, double tiles_per_side)
{
    // Column 0 gives −180 and column 2^zoom gives 180, so at zoom 1 the columns 0, 1 and 2 give
    // −180, 0 and 180.
    return column / tiles_per_side * 360.0 - 180.0;
}

double tile_north(std::uint32_t row_from_north, double tiles_per_side)
{
    // Inverse Web Mercator. Row 0 gives atan(sinh(π)) ≈ 85.0511, row 2^zoom gives about −85.0511,
    // and the middle row gives 0.
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * row_from_north / tiles_per_side)))
        * degrees_per_radian;
}

}

bool bounds_valid(const Bounds& bounds)
{
    const bool finite = std::isfinite(bounds.west) && std::isfinite(bounds.south)
        && std::isfinite(bounds.east) && std::isfinite(bounds.north);
    // A non-finite value fails, and so does a zero width or height, because both comparisons are
    // strict.
    return finite && bounds.west >= -180.0 && bounds.east <= 180.0
        && bounds.south >= -mercator_latitude_limit && bounds.north <= mercator_latitude_limit
        && bounds.west < bounds.east && bounds.south < bounds.north;
}

Bounds clip_to_tiles(const Bounds& declared, const Bounds& tiles)
{
    // Intersection of the two boxes. With declared (−10, −10, 10, 10) and tiles (0, 0, 20, 20) it
    // is (0, 0, 10, 10). With no overlap, west ≥ east, so validation fails and the tiles' box is
    // used.
    const Bounds clipped { std::max(declared.west, tiles.west), std::max(declared.south, tiles.south),
        std::min(declared.east, tiles.east), std::min(declared.north, tiles.north) };
    return bounds_valid(clipped) ? clipped : tiles;
}

std::optional<Bounds> parse_bounds_value(std::string_view value)
{
    std::vector<double> numbers;
    while (true) {
        const std::size_t comma = value.find(',');
        const auto number = read_decimal(trim_unicode_white_space(value.substr(0, comma)));
        // A fifth piece is refused before it is stored. An empty piece, as in "1,2,3,4,", reads as
        // no number and is also refused.
        if (!number || numbers.size() == 4)
            return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    if (numbers.size() != 4)
        return std::nullopt;
    const Bounds bounds { numbers[0], numbers[1], numbers[2], numbers[3] };
    if (!bounds_valid(bounds))
        return std::nullopt;
    return bounds;
}

TileExtentUnion::TileExtentUnion()
{
    // The minimum starts at the largest uint32 and the maximum at 0, so the first tile at a zoom
    // sets both.
    zooms_.fill(ZoomExtremes { std::numeric_limits<std::uint32_t>::max(), 0,
        std::numeric_limits<std::uint32_t>::max(), 0, false });
}

void TileExtentUnion::add(std::uint32_t zoom, std::uint32_t column, std::uint32_t row_from_north)
{
    // `zooms_` has 23 entries, one for each zoom from 0 to 22, and `zoom` is not range-checked
    // here.
    ZoomExtremes& extremes = zooms_[zoom];
    extremes.seen = true;
    if (column < extremes.min_column)
        extremes.min_column = column;
    if (column > extremes.max_column)
        extremes.max_column = column;
    if (row_from_north < extremes.min_row)
        extremes.min_row = row_from_north;
    if (row_from_north > extremes.max_row)
        extremes.max_row = row_from_north;
}

void TileExtentUnion::add(const TileExtentUnion& other)
{
    for (std::size_t zoom = 0; zoom < zooms_.size(); ++zoom) {
        const ZoomExtremes& theirs = other.zooms_[zoom];
        if (!theirs.seen)
            continue;
        ZoomExtremes& ours = zooms_[zoom];
        ours.seen = true;
        ours.min_column = std::min(ours.min_column, theirs.min_column);
        ours.max_column = std::max(ours.max_column, theirs.max_column);
        ours.min_row = std::min(ours.min_row, theirs.min_row);
        ours.max_row = std::max(ours.max_row, theirs.max_row);
    }
}

Bounds TileExtentUnion::value() const
{
    // The box starts inverted so that any tile widens it. With no tiles added it stays inverted,
    // which `bounds_valid` refuses because west > east.
    Bounds running { 180.0, mercator_latitude_limit, -180.0, -mercator_latitude_limit };
    const auto lower = [](double& edge, double candidate) {
        if (!std::isnan(candidate) && candidate < edge)
            edge = candidate;
    };
    const auto raise = [](double& edge, double candidate) {
        if (!std::isnan(candidate) && candidate > edge)
            edge = candidate;
    };
    for (std::uint32_t zoom = 0; zoom < zooms_.size(); ++zoom) {
        const ZoomExtremes& extremes = zooms_[zoom];
        if (!extremes.seen)
            continue;
        const double tiles_per_side = std::ldexp(1.0, static_cast<int>(zoom));
        lower(running.west, tile_west(extremes.min_column, tiles_per_side));
        // A tile's east edge is the west edge of the next column. At zoom 1, max_column 1 gives
        // column 2, which is 180.
        raise(running.east, tile_west(extremes.max_column + 1, tiles_per_side));
        // Rows count from the north, so the smallest row gives the north edge and the row after
        // the largest gives the south edge.
        raise(running.north, tile_north(extremes.min_row, tiles_per_side));
        lower(running.south, tile_north(extremes.max_row + 1, tiles_per_side));
    }
    return running;
}

}
