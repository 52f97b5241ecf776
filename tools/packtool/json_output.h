#pragma once

#include "pack/validate_pack.h"

#include <nlohmann/json.hpp>

#include <string>

namespace skarvel::packtool {

// A validated pack for scripts: the record's fields without the identifier and import time
// (nothing has been imported), plus the tile count.
nlohmann::ordered_json pack_summary_json(const pack::InspectedPack& inspected);

// One JSON document on one line of standard output. Text from files that is not UTF-8 is
// written with U+FFFD in place of the bad bytes.
void print_json(const nlohmann::ordered_json& document);

}
