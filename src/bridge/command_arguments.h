#pragma once

#include "core/result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace skarvel::bridge {

enum class ArgumentKind { String, Integer };

// One named argument a command takes, with its JSON type and, for integers, its range.
struct ArgumentRule {
    std::string_view name;
    ArgumentKind kind;
    // Inclusive range for integers.
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
};

// The decoded argument object: every declared argument is present with its declared type.
using Arguments = nlohmann::json;

// Checks and decodes `arguments_json` against `rules`; the host's refusal text on failure.
// `arguments_json` must come from `decode_command_message` (size and nesting already bounded).
Result<Arguments> decode_arguments(const std::vector<ArgumentRule>& rules, std::string_view arguments_json);

}
