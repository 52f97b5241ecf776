/*
 * Turns a tile URL path into a tile address. It strips the fixed prefix, cuts the rest into
 * slash-separated segments, and accepts the result only when the first segment is a canonical pack
 * id and exactly three plain decimals follow.
 */
#include "bridge/tile_route.h"

#include "pack/pack_id.h"

#include <charconv>
#include <cstdint>

namespace skarvel::bridge {

namespace {

template<typename Number>
std::optional<Number> plain_decimal(std::string_view text)
{
    // Rejects empty text, leading zeros such as "07" and anything over ten digits before parsing.
    // from_chars then catches values too big for Number, such as "256" for std::uint8_t.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    Number value {};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The next segment of `rest` up to a slash, which is consumed; the last segment has none.
std::string_view take_segment(std::string_view& rest)
{
    auto slash = rest.find('/');
    auto segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    return segment;
}

}

std::optional<pack::TileAddress> tile_address_of_path(std::string_view path)
{
    if (!path.starts_with(tile_path_prefix))
        return std::nullopt;
    std::string_view rest = path.substr(tile_path_prefix.size());
    auto pack_id = take_segment(rest);
    if (!pack::is_canonical_pack_id(pack_id))
        return std::nullopt;
    auto zoom = plain_decimal<std::uint8_t>(take_segment(rest));
    auto column = plain_decimal<std::uint32_t>(take_segment(rest));
    // A slash left after the column means extra segments: "/tiles/p/1/2/3/4" leaves "3/4" here and
    // fails, rather than being read as row 3.
    if (rest.find('/') != std::string_view::npos)
        return std::nullopt;
    auto row = plain_decimal<std::uint32_t>(rest);
    if (!zoom || !column || !row)
        return std::nullopt;
    return pack::TileAddress { .pack_id = std::string(pack_id), .z = *zoom, .x = *column, .y = *row };
}

}
