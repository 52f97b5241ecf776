/*
 * Validates the raw attribute text of one tag in a single left-to-right walk. Each round skips
 * white space, reads a name, then "=" and a quoted value checked by is_normalisable_value, and
 * stores the name as a view into the input. Duplicate names are found afterwards by sorting the
 * stored names and looking for equal neighbours.
 */
#include "gpx/xml_attribute_check.h"

#include "gpx/xml_characters.h"
#include "gpx/xml_reference.h"

#include <algorithm>

namespace skarvel::gpx {

namespace {

std::size_t skip_space(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_xml_space(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

bool is_normalisable_value(std::string_view value)
{
    std::size_t at = 0;
    // Each "<" or "&" is examined in turn. After a reference the search resumes past its ";", so
    // "a&amp;b" checks one reference and then ends.
    while ((at = value.find_first_of("<&", at)) != std::string_view::npos) {
        if (value[at] == '<')
            return false;
        const std::size_t end = value.find(';', at + 1);
        if (end == std::string_view::npos)
            return false;
        const XmlReferenceKind kind = classify_xml_reference(value.substr(at + 1, end - at - 1));
        if (kind != XmlReferenceKind::Predefined && kind != XmlReferenceKind::Character)
            return false;
        at = end + 1;
    }
    return true;
}

}

bool XmlAttributeCheck::accepts(std::string_view attributes)
{
    names_.clear();
    std::size_t at = 0;
    while (true) {
        const std::size_t name_start = skip_space(attributes, at);
        if (name_start == attributes.size())
            break;
        // Every attribute must follow white space. In " b='1'c='2'" the scan after the first value
        // stands on "c", skip_space moves nothing, and the tag is refused.
        if (name_start == at)
            return false;
        const std::size_t name_length = xml_name_length(attributes.substr(name_start));
        if (name_length == 0)
            return false;
        std::size_t cursor = skip_space(attributes, name_start + name_length);
        if (cursor == attributes.size() || attributes[cursor] != '=')
            return false;
        cursor = skip_space(attributes, cursor + 1);
        if (cursor == attributes.size() || (attributes[cursor] != '"' && attributes[cursor] != '\''))
            return false;
        const std::size_t value_end = attributes.find(attributes[cursor], cursor + 1);
        if (value_end == std::string_view::npos
            || !is_normalisable_value(attributes.substr(cursor + 1, value_end - cursor - 1)))
            return false;
        names_.push_back(attributes.substr(name_start, name_length));
        at = value_end + 1;
    }
    // Sorting brings equal names next to each other. names_ holds views into `attributes`, so its
    // contents mean something only during this call.
    std::ranges::sort(names_);
    return std::ranges::adjacent_find(names_) == names_.end();
}

}
