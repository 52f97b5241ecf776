#pragma once

#include "pack/pack.h"

#include <optional>
#include <string>
#include <string_view>

namespace skarvel::pack {

// The compact JSON form of a pack: the keys "id", "name", "bounds", "minZoom", "maxZoom",
// "format", "bytes", "importedAt", "attribution" in this order, no white space, each bounds
// number in its shortest round-trip form with ".0" on whole numbers, and a missing attribution
// as null. This is both the catalogue file's content and the commands' answer.
std::string pack_to_json(const Pack& pack);

// Reads the JSON form strictly: an object with exactly those keys, none twice, "attribution"
// optional (missing or null mean none), "bounds" four numbers, the zooms integers 0–255, "bytes"
// and "importedAt" integers 0 to 2^64 − 1, "format" "png" or "jpg". Checks no other invariant
// (that is `load_pack`'s work). Pure; any thread.
std::optional<Pack> parse_pack_json(std::string_view text);

// A JSON string literal for `text`, which must be valid UTF-8.
std::string json_string(std::string_view text);

}
