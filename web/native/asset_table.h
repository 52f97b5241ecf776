#pragma once

#include <span>
#include <string_view>

namespace skarvel::web::detail {

struct AssetEntry {
    std::string_view path;
    std::string_view content_type;
    std::span<const unsigned char> bytes;
};

// Every file of the built page, sorted by path (byte order). Generated from the page build by
// generate_asset_table.py.
extern const std::span<const AssetEntry> asset_table;

}
