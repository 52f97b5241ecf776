#pragma once

#include <string_view>
#include <vector>

namespace skarvel::gpx {

// Strict parsing of the attributes of one tag, as the XML event reader hands them on: each
// attribute is white space, a name, "=" (white space allowed around it) and a value in single or
// double quotes. A value may hold no "<"; each "&" must start a reference to one of the five
// predefined entities or a valid character reference ending in ";". A name may appear once per
// tag. The normalised values are not kept.
//
// Keeps its scratch space between calls so that checking every tag of a document allocates only
// for the tag with the most attributes. Not thread-safe.
class XmlAttributeCheck {
public:
    // True when `attributes` (everything between a tag's name and its ">" or "/>") is well-formed.
    bool accepts(std::string_view attributes);

private:
    std::vector<std::string_view> names_;
};

}
