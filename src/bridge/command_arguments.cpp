/*
 * Checks a command's JSON arguments against its declared rules and copies the accepted values into
 * a fresh object.
 */
#include "bridge/command_arguments.h"

#include <string>

namespace skarvel::bridge {

namespace {

// JSON integers only: 3.0 or "3" is not an integer argument.
bool integer_in_range(const nlohmann::json& value, std::int64_t minimum, std::int64_t maximum)
{
    // Non-negative JSON integers parse as unsigned. A minimum of zero or below accepts any
    // unsigned value on the low side. For a range of 1 to 100, the value 0 fails `0 >= 1`, and -5
    // takes the signed branch and fails there. A value of 3.0 is a float, matches neither branch
    // and is refused.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(maximum) && (minimum <= 0 || number >= static_cast<std::uint64_t>(minimum));
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        return number >= minimum && number <= maximum;
    }
    return false;
}

}

Result<Arguments> decode_arguments(const std::vector<ArgumentRule>& rules, std::string_view arguments_json)
{
    auto given = nlohmann::json::parse(arguments_json, nullptr, false);
    if (given.is_discarded() || !given.is_object())
        return failure("arguments must be an object");

    Arguments decoded = Arguments::object();
    for (const auto& rule : rules) {
        auto found = given.find(rule.name);
        // An explicit null counts as missing, so it is refused with the same text as an absent
        // key.
        if (found == given.end() || found->is_null())
            return failure("missing required key " + std::string(rule.name));
        switch (rule.kind) {
        case ArgumentKind::String:
            if (!found->is_string())
                return failure(std::string(rule.name) + " must be a string");
            break;
        case ArgumentKind::Integer:
            if (!integer_in_range(*found, rule.minimum, rule.maximum))
                return failure(std::string(rule.name) + " must be an integer from " + std::to_string(rule.minimum) + " to " + std::to_string(rule.maximum));
            break;
        }
        // Only declared keys are copied, so extra keys the page sent never reach the command.
        decoded[std::string(rule.name)] = *found;
    }
    return decoded;
}

}
