#pragma once

#include "page_bridge/runtime_envelope.h"

#include <optional>
#include <string>

namespace skarvel::page_bridge {

// The stored snapshot as the offline workspace reads it: "null" without a snapshot, otherwise
// {"viewport":{"lat","lng","zoom"}} followed, when a route is stored, by "route" with "id",
// "name", "fromName" and "toName" (each only when present) and "points" ([{"lat","lng"}...]).
// Compact, keys in exactly that order, numbers in their shortest round-trip form.
std::string offline_snapshot_json(const std::optional<Snapshot>& snapshot);

}
