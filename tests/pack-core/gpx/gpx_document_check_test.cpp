/*
 * Table-driven cases for gpx_document_fault, which answers std::nullopt for an accepted document
 * and otherwise one fixed message per broken rule. Each test groups documents by the rule they
 * break, and expect_faults compares every case against the expected message, or against
 * acceptance. The ordering tests pin down which message wins when several rules break at once.
 * Size and NUL bytes are judged before anything else. After that, the first rule broken in
 * document order wins.
 */
#include "gpx/gpx_document_check.h"

#include "workspace_gpx_document.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace skarvel::gpx {
namespace {

using namespace std::string_literals;

// The messages are compared by value with what gpx_document_fault returns, so they must match it
// character for character.
constexpr std::string_view too_large = "GPX-eksporten er for stor eller ugyldig.";
constexpr std::string_view invalid_xml = "GPX-eksporten inneholder ugyldig XML.";
constexpr std::string_view not_gpx = "Eksporten må være en GPX-fil.";
constexpr std::string_view too_deep = "GPX-eksporten er for komplisert.";
constexpr std::string_view bad_structure = "Ugyldig GPX-struktur.";
constexpr std::string_view text_outside = "Ugyldig tekst utenfor GPX-sporet.";
constexpr std::string_view external = "GPX-eksport med eksterne definisjoner støttes ikke.";
constexpr std::string_view incomplete = "GPX-eksporten er ufullstendig.";
constexpr std::string_view bad_attribute = "Ugyldig GPX-attributt.";
constexpr std::string_view bad_character_reference = "Ugyldig tegnreferanse i GPX.";
constexpr std::string_view unknown_reference = "Ukjent tegnreferanse i GPX.";

// A fault of std::nullopt means the document must be accepted.
struct DocumentCase {
    std::string document;
    std::optional<std::string_view> fault;
};

// Builds a gpx root with depth - 1 nested <e> elements below it, so the open depth equals depth.
// For example, nested(3) is "<gpx><e><e></e></e></gpx>". The innermost text goes at the deepest
// level.
std::string nested(std::size_t depth, std::string_view innermost = "")
{
    std::string document = "<gpx>";
    for (std::size_t level = 1; level < depth; ++level)
        document += "<e>";
    document += innermost;
    for (std::size_t level = 1; level < depth; ++level)
        document += "</e>";
    return document + "</gpx>";
}

// EXPECT_EQ rather than ASSERT keeps going after a mismatch, and the streamed document names the
// failing case.
void expect_faults(std::span<const DocumentCase> cases)
{
    for (const DocumentCase& c : cases)
        EXPECT_EQ(gpx_document_fault(c.document), c.fault) << "document: " << c.document;
}

TEST(GpxDocumentCheck, AcceptsSelfContainedGpx)
{
    // The names carry '&', '<' and quotes so that the generated documents exercise escaping. One
    // point has no name.
    const std::array<testing::RoutePoint, 3> points { { { 59.9, 10.7, "Bøye & <1>" }, { 59.0466, -0.0466 }, { 0, 5e-7, "Mål" } } };
    const std::array<testing::Mark, 2> marks { {
        { 59.1, 10.2, "Ankerplass \"Le\"", "anker", "God bunn\nLe for 'sørvest'" },
        { -0.0466, 179.5, "Skjær", "fare" },
    } };
    // The accepted documents cover a BOM, an XML declaration with single quotes and standalone,
    // comments and blank lines around the root, CDATA, a prefixed child with its namespace, a raw
    // '>' in text, and plain text directly inside the root.
    const DocumentCase cases[] = {
        { testing::workspace_gpx_document("Fisk & skjell <Hvaler> \"'", points), std::nullopt },
        { testing::workspace_marks_gpx_document(marks), std::nullopt },
        { testing::workspace_marks_gpx_document({}), std::nullopt },
        { "<gpx/>", std::nullopt },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- før -->\n \t\r\n<gpx></gpx>\n<!-- etter -->\n\n",
            std::nullopt },
        { "\xEF\xBB\xBF<?xml version='1.0' standalone='yes' ?><gpx />", std::nullopt },
        { "<gpx><name>&amp;&#229;&#xE5;&#x1F6A4;&lt;&gt;&quot;&apos; a > b</name></gpx>", std::nullopt },
        { "<gpx a=\"&amp;&#65;&#x42;\" b='x\"y' c = \"\"></gpx \n>", std::nullopt },
        { "<gpx><![CDATA[<&>]]><!-- <x> --><ext:å xmlns:ext=\"urn:x\"/></gpx>", std::nullopt },
        { "<gpx>\n  tekst i roten\n</gpx>", std::nullopt },
    };
    expect_faults(cases);
}

TEST(GpxDocumentCheck, SizeAndNulComeBeforeEverythingElse)
{
    const std::string head = "<gpx>";
    const std::string tail = "</gpx>";
    // Padding spaces inside the root make the whole document exactly max_gpx_export_bytes long,
    // which the next line pins to 4,194,304. One more byte, even a harmless trailing newline, is
    // then refused as too large.
    const std::string exactly_limit = head + std::string(max_gpx_export_bytes - head.size() - tail.size(), ' ') + tail;
    ASSERT_EQ(exactly_limit.size(), 4'194'304u);
    // The "s" literals keep the embedded NUL in the std::string. A NUL gets the too-large message
    // even where the document would otherwise fail for another reason, as with the non-gpx
    // "<kml>". A document of only '<' past the limit also reports size rather than invalid XML.
    const DocumentCase cases[] = {
        { exactly_limit, std::nullopt },
        { exactly_limit + "\n", too_large },
        { std::string(max_gpx_export_bytes + 1, '<'), too_large },
        { "<gpx>\0</gpx>"s, too_large },
        { "<kml>\0"s, too_large },
    };
    expect_faults(cases);
}

TEST(GpxDocumentCheck, RefusesMalformedXml)
{
    // Malformed cases: unclosed tags, mismatched or stray end tags, a space after '<', a bare or
    // unterminated reference, "]]>" in text, unterminated CDATA, markup declarations inside the
    // root, "--" inside a comment, a control character and bad byte sequences. The rest are a form
    // feed before the root, and an XML declaration that is not at the very start, lacks a version,
    // or has a bad version or standalone value.
    const DocumentCase cases[] = {
        { "<gpx", invalid_xml },
        { "<gpx a=\"1", invalid_xml },
        { "<gpx></gpx", invalid_xml },
        { "<gpx><trk></gpx>", invalid_xml },
        { "</gpx>", invalid_xml },
        { "<gpx/></gpx>", invalid_xml },
        { "< gpx/>", invalid_xml },
        { "<gpx>&</gpx>", invalid_xml },
        { "<gpx>&amp</gpx>", invalid_xml },
        { "<gpx>a ]]> b</gpx>", invalid_xml },
        { "<gpx><![CDATA[x</gpx>", invalid_xml },
        { "<gpx><!ELEMENT e ANY></gpx>", invalid_xml },
        { "<gpx><!-- a -- b --></gpx>", invalid_xml },
        { "<gpx><!-- a ---></gpx>", invalid_xml },
        { "<gpx>\x01</gpx>", invalid_xml },
        { "<gpx>\xEF\xBF\xBE</gpx>", invalid_xml },
        { "<gpx>\xFF</gpx>", invalid_xml },
        { "<gpx>\xC3</gpx>", invalid_xml },
        { "<gpx>\xED\xA0\x80</gpx>", invalid_xml },
        { "\f<gpx/>", invalid_xml },
        { "<gpx><?xml version=\"1.0\"?></gpx>", invalid_xml },
        { " <?xml version=\"1.0\"?><gpx/>", invalid_xml },
        { "<?xml encoding=\"UTF-8\"?><gpx/>", invalid_xml },
        { "<?xml version=\"2.0\"?><gpx/>", invalid_xml },
        { "<?xml version=\"1.0\" standalone=\"maybe\"?><gpx/>", invalid_xml },
    };
    expect_faults(cases);
}

TEST(GpxDocumentCheck, RootMustBeOneGpxElement)
{
    // The root must be named exactly "gpx" in lower case, without a prefix, and appear once. A
    // lone unclosed "<kml>" already reports not_gpx rather than incomplete, so the root name is
    // judged as soon as its start tag is read.
    const DocumentCase cases[] = {
        { "<GPX/>", not_gpx },
        { "<kml></kml>", not_gpx },
        { "<gpx:gpx xmlns:gpx=\"http://www.topografix.com/GPX/1/1\"/>", not_gpx },
        { "<gpx/><gpx/>", not_gpx },
        { "<gpx></gpx>\n<gpx></gpx>", not_gpx },
        { "<kml>", not_gpx },
    };
    expect_faults(cases);
}

TEST(GpxDocumentCheck, OnlyBlankTextAndCommentsOutsideTheRoot)
{
    // Non-blank text outside the root, including a no-break space, is text_outside. References and
    // CDATA outside the root report bad_structure instead.
    const DocumentCase cases[] = {
        { "Tur til Hvaler", text_outside },
        { "tur<gpx/>", text_outside },
        { "<gpx/>\nslutt", text_outside },
        { "\xC2\xA0<gpx/>", text_outside },
        { "&amp;<gpx/>", bad_structure },
        { "<gpx/>&#65;", bad_structure },
        { "<![CDATA[ ]]><gpx/>", bad_structure },
        { "<gpx/><![CDATA[x]]>", bad_structure },
    };
    expect_faults(cases);
}

TEST(GpxDocumentCheck, RefusesExternalDefinitions)
{
    // Any DOCTYPE, even a truncated one, is refused as external. So is any processing instruction
    // other than the leading XML declaration, including an upper-case "XML" target and one placed
    // after the root.
    const DocumentCase cases[] = {
        { "<!DOCTYPE gpx SYSTEM \"gpx.dtd\"><gpx/>", external },
        { "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY e \"x\">]><gpx>&e;</gpx>", external },
        { "<gpx><!DOCTYPE", external },
        { "<?xml-stylesheet href=\"tur.xsl\" type=\"text/xsl\"?><gpx/>", external },
        { "<gpx><?php echo 1; ?></gpx>", external },
        { "<?XML version=\"1.0\"?><gpx/>", external },
        { "<gpx/><?pi?>", external },
    };
    expect_faults(cases);
}

TEST(GpxDocumentCheck, IncompleteDocuments)
{
    // Running out of input with elements still open is incomplete, while a wrong end tag is
    // invalid XML. Empty or blank input, and a declaration with only a comment, are incomplete
    // because no root ever appears.
    const DocumentCase cases[] = {
        { "", incomplete },
        { " \n\t\r ", incomplete },
        { "<gpx><trk>", incomplete },
        { "<gpx>tekst", incomplete },
        { "<?xml version=\"1.0\"?>\n<!-- bare en kommentar -->", incomplete },
    };
    expect_faults(cases);
}

// A self-closing element below 32 open levels is accepted, while a 33rd open level is refused. So
// the limit of 32 applies to elements opened and later closed, counting the root.
TEST(GpxDocumentCheck, NestingDepthCountsTheRoot)
{
    const DocumentCase cases[] = {
        { nested(32), std::nullopt },
        { nested(32, "<leaf/>"), std::nullopt },
        { nested(33), too_deep },
        { nested(200), too_deep },
    };
    expect_faults(cases);
}

TEST(GpxDocumentCheck, AttributesAreCheckedBeforeTheRootTest)
{
    // Attribute faults are reported on any element, even on a non-gpx root or on a second root,
    // where not_gpx would otherwise apply. They include duplicates, unknown or unterminated
    // references, &#0;, an upper-case "X", a raw '<', a missing or unquoted value, no space
    // between attributes, and a name starting with a digit.
    const DocumentCase cases[] = {
        { "<gpx a=\"1\" a=\"2\"/>", bad_attribute },
        { "<gpx a=\"&nbsp;\"/>", bad_attribute },
        { "<gpx a=\"&amp\"/>", bad_attribute },
        { "<gpx a=\"&#0;\"/>", bad_attribute },
        { "<gpx a=\"&#X41;\"/>", bad_attribute },
        { "<gpx a=\"<\"/>", bad_attribute },
        { "<gpx a/>", bad_attribute },
        { "<gpx a=1/>", bad_attribute },
        { "<gpx a=/>", bad_attribute },
        { "<gpx a=\"1\"b=\"2\"/>", bad_attribute },
        { "<gpx / >", bad_attribute },
        { "<gpx 1a=\"x\"/>", bad_attribute },
        { "<gpx><trkpt lat=\"1\" lon=\"2\" lat=\"3\" /></gpx>", bad_attribute },
        { "<kml a=\"1\" a=\"1\"/>", bad_attribute },
        { "<gpx/><gpx a=\"&x;\"/>", bad_attribute },
    };
    expect_faults(cases);
}

TEST(GpxDocumentCheck, ReferencesInsideTheRoot)
{
    // Leading zeros and the highest code point are accepted. Decimal 4294967361 is 2^32 + 65, so
    // it must be refused rather than wrapping to 65. Only the five predefined entity names in
    // their exact case are known; an empty name or a space after '&' gives unknown_reference.
    const DocumentCase cases[] = {
        { "<gpx>&amp;&#229;&#xE5;&#x10FFFF;&#0000065;</gpx>", std::nullopt },
        { "<gpx>&#0;</gpx>", bad_character_reference },
        { "<gpx>&#xD800;</gpx>", bad_character_reference },
        { "<gpx>&#X41;</gpx>", bad_character_reference },
        { "<gpx>&#;</gpx>", bad_character_reference },
        { "<gpx>&#x;</gpx>", bad_character_reference },
        { "<gpx>&#-65;</gpx>", bad_character_reference },
        { "<gpx>&#+65;</gpx>", bad_character_reference },
        { "<gpx>&#x110000;</gpx>", bad_character_reference },
        { "<gpx>&#4294967361;</gpx>", bad_character_reference },
        { "<gpx>&#1;</gpx>", bad_character_reference },
        { "<gpx>&#xFFFE;</gpx>", bad_character_reference },
        { "<gpx>&nbsp;</gpx>", unknown_reference },
        { "<gpx>&AMP;</gpx>", unknown_reference },
        { "<gpx>&;</gpx>", unknown_reference },
        { "<gpx>& amp;</gpx>", unknown_reference },
    };
    expect_faults(cases);
}

TEST(GpxDocumentCheck, FirstBrokenRuleInDocumentOrderWins)
{
    // An unknown reference before deep nesting wins over depth, while a reference inside nesting
    // past 32 comes after the depth fault. Likewise, text before a DOCTYPE, a bad reference before
    // truncation, and a duplicate attribute before a mismatched end tag are each reported first.
    const DocumentCase cases[] = {
        { "<gpx>&nbsp;" + nested(40) + "</gpx>", unknown_reference },
        { nested(40, "&nbsp;"), too_deep },
        { "tekst<!DOCTYPE gpx><gpx/>", text_outside },
        { "<kml/><!DOCTYPE gpx>", not_gpx },
        { "<gpx>&#0;<", bad_character_reference },
        { "<gpx><e a=\"1\" a=\"1\"></x>", bad_attribute },
    };
    expect_faults(cases);
}

}
}
