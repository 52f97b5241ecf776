#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace skarvel::gpx {

enum class XmlEventKind {
    StartTag,
    EmptyElementTag,
    EndTag,
    Text,
    CData,
    Reference,
    Comment,
    XmlDeclaration,
    ProcessingInstruction,
    DocumentType,
    EndOfInput,
    SyntaxError,
};

struct XmlEvent {
    XmlEventKind kind;
    // The element name as written (prefix included) for tags, the characters of Text and CData,
    // the name between "&" and ";" of a Reference, the target of a ProcessingInstruction; empty
    // for the other kinds. Views into the document.
    std::string_view text;
    // For StartTag and EmptyElementTag: everything between the name and the closing ">" or "/>",
    // not yet parsed (see XmlAttributeCheck).
    std::string_view attributes;
};

// A non-validating, streaming XML tokenizer for documents that must stay self-contained.
//
// It hands out one event per call and builds no tree. A UTF-8 byte-order mark at the very start
// is skipped and the text is always read as UTF-8. Text is reported untrimmed and may come in
// several pieces; a reference ("&name;") is an event of its own, never replaced. Empty-element
// tags are one event. An end tag must name the innermost open element. Comment and CDATA
// contents are only checked for characters XML allows. Document type declarations are not read:
// the reader stops at one. Everything else that breaks XML 1.0 well-formedness at the level of
// single tokens (malformed UTF-8, characters XML refuses, bad names, an "&" without its ";",
// "]]>" in text, "--" inside a comment, a misplaced or malformed XML declaration, input ending
// inside markup) is a SyntaxError. Attributes are passed on raw; whether there is exactly one
// root element, and what lies outside it, is left to the caller.
//
// EndOfInput, SyntaxError and DocumentType are final: every later call repeats them. Memory
// beyond the document is one view per open element. Not thread-safe; the document must outlive
// the reader.
class XmlEventReader {
public:
    explicit XmlEventReader(std::string_view document);

    XmlEvent next();

private:
    XmlEvent read_text();
    XmlEvent read_reference();
    XmlEvent read_markup();
    XmlEvent read_start_tag();
    XmlEvent read_end_tag();
    XmlEvent read_processing_instruction();
    XmlEvent read_xml_declaration(std::size_t after_target);
    XmlEvent read_comment();
    XmlEvent read_cdata();

    XmlEvent finish(XmlEvent event);
    std::size_t skip_space(std::size_t at) const;
    std::optional<std::string_view> read_pseudo_attribute(std::size_t& at, std::string_view name) const;

    std::string_view document_;
    std::size_t content_start_ = 0;
    std::size_t position_ = 0;
    std::vector<std::string_view> open_elements_;
    std::optional<XmlEvent> final_event_;
};

}
