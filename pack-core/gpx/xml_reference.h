#pragma once

#include <string_view>

namespace skarvel::gpx {

enum class XmlReferenceKind {
    // One of lt, gt, amp, quot, apos.
    Predefined,
    // "#" and decimal digits, or "#x" and hexadecimal digits, naming a character XML allows.
    Character,
    // Starts with "#" but breaks the character-reference rules or names a character XML refuses.
    InvalidCharacter,
    // Any other name, the empty one included; GPX exports declare no entities of their own.
    Unknown,
};

// Classifies the name between "&" and ";" of a reference.
XmlReferenceKind classify_xml_reference(std::string_view name);

}
