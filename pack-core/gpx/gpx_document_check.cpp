/*
 * Checks a GPX export in one pass over XmlEventReader's events, tracking open-element depth and
 * whether the root was seen, and answers the message of the first rule broken. One
 * XmlAttributeCheck sees the attributes of every start and empty tag, and classify_xml_reference
 * decides each reference. The size and NUL test runs before any parsing, and only EndOfInput can
 * answer nothing.
 */
#include "gpx/gpx_document_check.h"

#include "gpx/xml_attribute_check.h"
#include "gpx/xml_characters.h"
#include "gpx/xml_event_reader.h"
#include "gpx/xml_reference.h"

#include <algorithm>

namespace skarvel::gpx {

namespace {

constexpr std::string_view too_large_or_invalid = "GPX-eksporten er for stor eller ugyldig.";
constexpr std::string_view invalid_xml = "GPX-eksporten inneholder ugyldig XML.";
constexpr std::string_view not_gpx = "Eksporten må være en GPX-fil.";
constexpr std::string_view too_deep = "GPX-eksporten er for komplisert.";
constexpr std::string_view bad_structure = "Ugyldig GPX-struktur.";
constexpr std::string_view text_outside_root = "Ugyldig tekst utenfor GPX-sporet.";
constexpr std::string_view external_definitions = "GPX-eksport med eksterne definisjoner støttes ikke.";
constexpr std::string_view incomplete = "GPX-eksporten er ufullstendig.";
constexpr std::string_view bad_attribute = "Ugyldig GPX-attributt.";
constexpr std::string_view bad_character_reference = "Ugyldig tegnreferanse i GPX.";
constexpr std::string_view unknown_reference = "Ukjent tegnreferanse i GPX.";

// Also true for empty text.
bool is_blank(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return is_xml_space(static_cast<unsigned char>(c)); });
}

}

std::optional<std::string_view> gpx_document_fault(std::string_view content)
{
    // A NUL byte anywhere gets the same message as excess size.
    if (content.size() > max_gpx_export_bytes || content.find('\0') != std::string_view::npos)
        return too_large_or_invalid;

    XmlEventReader reader(content);
    XmlAttributeCheck attribute_check;
    // Counts open elements with the root as 1; 0 means outside the root, before or after it.
    std::size_t depth = 0;
    bool root_seen = false;
    // Each event either moves on to the next or answers, so the first fault ends the read.
    while (true) {
        const XmlEvent event = reader.next();
        switch (event.kind) {
        case XmlEventKind::SyntaxError:
            return invalid_xml;
        case XmlEventKind::StartTag:
        case XmlEventKind::EmptyElementTag:
            if (!attribute_check.accepts(event.attributes))
                return bad_attribute;
            // A second top-level element, or a first not named exactly gpx, is refused; an empty
            // gpx root is seen but leaves depth 0, so it already forms a complete document.
            if (depth == 0) {
                if (root_seen || event.text != "gpx")
                    return not_gpx;
                root_seen = true;
                if (event.kind == XmlEventKind::StartTag)
                    depth = 1;
            } else if (event.kind == XmlEventKind::StartTag && ++depth > max_gpx_export_depth) {
                // With the root at 1, the 33rd nested start tag fails; empty tags add no depth and
                // never reach the limit.
                return too_deep;
            }
            break;
        case XmlEventKind::EndTag:
            // The reader refuses end tags without an open element; this keeps the count sound
            // on its own.
            if (depth == 0)
                return bad_structure;
            --depth;
            break;
        case XmlEventKind::Text:
            // White space before or after the root passes; any other text there is refused.
            if (depth == 0 && !is_blank(event.text))
                return text_outside_root;
            break;
        // CDATA and references are allowed only inside the root.
        case XmlEventKind::CData:
            if (depth == 0)
                return bad_structure;
            break;
        case XmlEventKind::Reference:
            if (depth == 0)
                return bad_structure;
            // Predefined entities and valid character references pass; an invalid character
            // reference and any other name get separate messages.
            switch (classify_xml_reference(event.text)) {
            case XmlReferenceKind::Predefined:
            case XmlReferenceKind::Character:
                break;
            case XmlReferenceKind::InvalidCharacter:
                return bad_character_reference;
            case XmlReferenceKind::Unknown:
                return unknown_reference;
            }
            break;
        // Comments and the XML declaration pass wherever the reader yields them.
        case XmlEventKind::Comment:
        case XmlEventKind::XmlDeclaration:
            break;
        // Both get the external definitions message.
        case XmlEventKind::ProcessingInstruction:
        case XmlEventKind::DocumentType:
            return external_definitions;
        case XmlEventKind::EndOfInput:
            // Success needs the root seen and closed again; input ending inside it, or with no
            // root, is incomplete.
            if (root_seen && depth == 0)
                return std::nullopt;
            return incomplete;
        }
    }
}

}
