/*
 * Checks `XmlEventReader` by rendering each event it reports as a short string and comparing the
 * whole sequence for a table of small documents. `describe` prints tags with their name and raw
 * attribute text, and prints other events by kind and content. `events_of` pulls events until a
 * final one, then pulls once more, so each expected list also shows that the final event repeats.
 */
#include "gpx/xml_event_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skarvel::gpx {
namespace {

std::string describe_tag(std::string_view kind, const XmlEvent& event)
{
    // Attribute text is printed raw, including the space before the first attribute, as in `[
    // a='1' b="2"]`.
    return std::string(kind) + " " + std::string(event.text) + " [" + std::string(event.attributes) + "]";
}

std::string describe(const XmlEvent& event)
{
    switch (event.kind) {
    case XmlEventKind::StartTag: return describe_tag("start", event);
    case XmlEventKind::EmptyElementTag: return describe_tag("empty", event);
    case XmlEventKind::EndTag: return "end " + std::string(event.text);
    case XmlEventKind::Text: return "text [" + std::string(event.text) + "]";
    case XmlEventKind::CData: return "cdata [" + std::string(event.text) + "]";
    case XmlEventKind::Reference: return "ref [" + std::string(event.text) + "]";
    case XmlEventKind::Comment: return "comment";
    case XmlEventKind::XmlDeclaration: return "declaration";
    case XmlEventKind::ProcessingInstruction: return "pi " + std::string(event.text);
    case XmlEventKind::DocumentType: return "doctype";
    case XmlEventKind::EndOfInput: return "eof";
    case XmlEventKind::SyntaxError: return "error";
    }
    // Reached only for a kind value outside the listed enumerators.
    return "?";
}

// Reads until a final event and reads once more to show that it repeats.
std::vector<std::string> events_of(std::string_view document)
{
    XmlEventReader reader(document);
    std::vector<std::string> events;
    while (true) {
        const XmlEvent event = reader.next();
        events.push_back(describe(event));
        // A document type counts as final here, just as end of input and a syntax error do.
        if (event.kind == XmlEventKind::EndOfInput || event.kind == XmlEventKind::SyntaxError
            || event.kind == XmlEventKind::DocumentType) {
            // This extra read is what makes every expected list end with its final event twice.
            events.push_back(describe(reader.next()));
            return events;
        }
    }
}

struct ReaderCase {
    std::string_view document;
    std::vector<std::string> events;
};

TEST(XmlEventReader, ReportsEachTokenAsItsOwnEvent)
{
    // The cases show what the reader does at the edges. A byte-order mark before the declaration
    // is skipped, and `/>` inside a quoted value does not end the tag. A space before `>` in an
    // end tag is accepted, and references split the surrounding text into separate events. A
    // mismatched end tag and an unfinished reference give an error, while an element left open at
    // the end gives end of input.
    const ReaderCase cases[] = {
        { "\xEF\xBB\xBF<?xml version=\"1.0\"?><gpx/>", { "declaration", "empty gpx []", "eof", "eof" } },
        { "<gpx a='1' b=\"2\"/>", { "empty gpx [ a='1' b=\"2\"]", "eof", "eof" } },
        { "<a x=\"/>\">t</a >", { "start a [ x=\"/>\"]", "text [t]", "end a", "eof", "eof" } },
        { "<a> x &amp;&#65;y </a>",
            { "start a []", "text [ x ]", "ref [amp]", "ref [#65]", "text [y ]", "end a", "eof", "eof" } },
        { "<a><![CDATA[<&]]><!--c--><?pi data?></a>",
            { "start a []", "cdata [<&]", "comment", "pi pi", "end a", "eof", "eof" } },
        { "<a><b></a>", { "start a []", "start b []", "error", "error" } },
        { "<a><!DOCTYPE a>", { "start a []", "doctype", "doctype" } },
        { "<a>&b", { "start a []", "error", "error" } },
        { "<a>", { "start a []", "eof", "eof" } },
    };
    for (const ReaderCase& c : cases)
        EXPECT_EQ(events_of(c.document), c.events) << "document: " << c.document;
}

}
}
