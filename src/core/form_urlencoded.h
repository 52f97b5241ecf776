#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel {

// One name/value pair of an application/x-www-form-urlencoded text, both as UTF-8.
struct FormField {
    std::string name;
    std::string value;

    bool operator==(const FormField&) const = default;
};

// Splits `input` (typically a URL's query) into its pairs, in order: "+" is a space, escapes are
// decoded, and decoded bytes that are not UTF-8 become U+FFFD. Empty pieces between "&" are
// skipped; a piece without "=" is a name with an empty value. Never fails.
std::vector<FormField> parse_form_urlencoded(std::string_view input);

// The pairs in order, "name=value" joined by "&"; a space becomes "+", and every byte other than
// ASCII alphanumerics and "*-._" is percent-encoded.
std::string serialize_form_urlencoded(std::span<const FormField> fields);

}
