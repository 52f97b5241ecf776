/*
 * Finds a compiled page file by binary search over asset_table, which depends on the table staying
 * sorted by path.
 */
#include "web_assets.h"

#include "asset_table.h"

#include <algorithm>

namespace skarvel::web {

std::optional<Asset> find_asset(std::string_view path)
{
    const auto entry = std::ranges::lower_bound(detail::asset_table, path, {}, &detail::AssetEntry::path);
    // lower_bound returns only the first entry not less than `path`, so an exact match must be
    // checked.
    if (entry == detail::asset_table.end() || entry->path != path)
        return std::nullopt;
    return Asset{.content_type = entry->content_type, .bytes = entry->bytes};
}

}
