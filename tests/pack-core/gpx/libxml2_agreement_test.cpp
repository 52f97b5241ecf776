// Cross-checks the GPX document check against libxml2 on documents without document type
// declarations or processing instructions (which the check refuses by policy): the check must
// accept exactly the documents that libxml2 finds well-formed with a root element named "gpx"
// without prefix, as long as they stay within the depth and size limits.
#include "gpx/gpx_document_check.h"

#include "workspace_gpx_document.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace skarvel::gpx {
namespace {

struct ParserContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

bool libxml2_accepts_gpx(std::string_view document)
{
    const std::unique_ptr<xmlParserCtxt, ParserContextFree> context(xmlNewParserCtxt());
    // The check reads every document as UTF-8, whatever its declaration names.
    const std::unique_ptr<xmlDoc, DocumentFree> parsed(xmlCtxtReadMemory(context.get(), document.data(),
        static_cast<int>(document.size()), nullptr, "UTF-8",
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!parsed || context->wellFormed == 0)
        return false;
    const xmlNode* root = xmlDocGetRootElement(parsed.get());
    return root != nullptr && xmlStrEqual(root->name, BAD_CAST "gpx") != 0
        && (root->ns == nullptr || root->ns->prefix == nullptr);
}

bool refused_by_policy(std::string_view document)
{
    return gpx_document_fault(document) == "GPX-eksport med eksterne definisjoner støttes ikke.";
}

void expect_agreement(std::string_view document)
{
    ASSERT_FALSE(refused_by_policy(document)) << "not comparable: " << document;
    EXPECT_EQ(!gpx_document_fault(document).has_value(), libxml2_accepts_gpx(document)) << "document: " << document;
}

std::string small_route_document()
{
    const std::array<testing::RoutePoint, 2> points { { { 59.9, 10.7 }, { 60.05, -0.0466 } } };
    std::string document = testing::workspace_gpx_document("Ø & <b>", points);
    document.insert(document.find("  <rte>"), "  <!-- rute -->\n  <extensions><![CDATA[x]]></extensions>\n");
    return document;
}

TEST(Libxml2Agreement, OnATableOfDocuments)
{
    const std::vector<std::string> documents = {
        small_route_document(),
        "<gpx/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n<gpx>æøå</gpx>",
        "<?xml version='1.0'?><!-- a - b --><gpx a='\"' b=\"'\" c=\"&#x10000;&lt;\"> &#9;&#10;&#13; </gpx>\n",
        "<gpx xmlns:x=\"urn:x\"><x:a x:b=\"1\" b=\"2\"/><a.b-c_d·é/><_/></gpx>",
        "<gpx><a>]]</a><b>]></b><c>a > b</c></gpx>",
        "<gpx>" + std::string(31, '\n') + "<a><b><c/></b></a></gpx >",
        "<gpx",
        "<gpx></gpx ",
        "<gpx></GPX>",
        "<gpx><a></b></gpx>",
        "<gpx/></gpx>",
        "<gpx/><gpx/>",
        "<gpx:gpx xmlns:gpx=\"urn:x\"/>",
        "<kml/>",
        "",
        " ",
        "tur",
        "<gpx/>tur",
        "&amp;<gpx/>",
        "<![CDATA[]]><gpx/>",
        "<gpx>&</gpx>",
        "<gpx>& amp;</gpx>",
        "<gpx>&nbsp;</gpx>",
        "<gpx>&#0;</gpx>",
        "<gpx>&#1;</gpx>",
        "<gpx>&#xD800;</gpx>",
        "<gpx>&#xFFFE;</gpx>",
        "<gpx>&#x110000;</gpx>",
        "<gpx>&#X41;</gpx>",
        "<gpx>&#;</gpx>",
        "<gpx>\x01</gpx>",
        "<gpx>\x7F\xC2\x85</gpx>",
        "<gpx>\xEF\xBF\xBF</gpx>",
        "<gpx>\xC0\xAF</gpx>",
        "\f<gpx/>",
        "<gpx>]]></gpx>",
        "<gpx><!-- a -- b --></gpx>",
        "<gpx><!-- a ---></gpx>",
        "<gpx><!---></gpx>",
        "<gpx><![CDATA[a]]]></gpx>",
        "<gpx><![CDATA[a]></gpx>",
        "<gpx><!ELEMENT a></gpx>",
        " <?xml version=\"1.0\"?><gpx/>",
        "<gpx><?xml version=\"1.0\"?></gpx>",
        "<?xml version=\"1.0\" ?><gpx/>",
        "<?xml version=\"1.0\"encoding=\"UTF-8\"?><gpx/>",
        "<?xml encoding=\"UTF-8\" version=\"1.0\"?><gpx/>",
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><gpx/>",
        "<?xml version=\"1.0\" encoding=\"8UTF\"?><gpx/>",
        "<?xml version=\"1.0' ?><gpx/>",
        "<gpx a=\"1\" a=\"2\"/>",
        "<gpx a=\"1\"b=\"2\"/>",
        "<gpx a=\"<\"/>",
        "<gpx a=\"&nbsp;\"/>",
        "<gpx a=\"&#0;\"/>",
        "<gpx a='&'/>",
        "<gpx a/>",
        "<gpx a=1/>",
        "<gpx / >",
        "<gpx/ >",
        "< gpx/>",
        "<1gpx/>",
        "<gpx><-a/></gpx>",
        "<gpx></ gpx>",
        "<gpx a=\"x>y\"/>",
    };
    std::size_t accepted = 0;
    for (const std::string& document : documents) {
        expect_agreement(document);
        accepted += libxml2_accepts_gpx(document) ? 1 : 0;
    }
    EXPECT_GE(accepted, 7u);
    EXPECT_LE(accepted, documents.size() - 40);
}

// Every document one edit away from a well-formed export: each byte deleted, or replaced by a
// character that matters to XML. The values inside the XML declaration are left alone: the check
// reads every document as UTF-8 whatever encoding it names, where libxml2 refuses names it does
// not know, and libxml2 lets the version "1." (without a digit after the dot) pass.
TEST(Libxml2Agreement, OnSingleEditsOfAnExport)
{
    const std::string original = small_route_document();
    ASSERT_FALSE(gpx_document_fault(original).has_value());
    const std::size_t declaration_end = original.find("?>");
    constexpr std::string_view replacements = "<>&;\"'/!?=-][ :x#\x01\xC3";

    std::size_t compared = 0;
    for (std::size_t at = 0; at < original.size(); ++at) {
        const bool inside_declaration_value = at < declaration_end
            && std::count(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(at), '"') % 2 == 1;
        if (inside_declaration_value)
            continue;
        std::vector<std::string> edits { std::string(original).erase(at, 1) };
        for (char replacement : replacements) {
            std::string edited = original;
            edited[at] = replacement;
            edits.push_back(std::move(edited));
        }
        for (const std::string& edit : edits) {
            if (refused_by_policy(edit))
                continue;
            expect_agreement(edit);
            ++compared;
        }
    }
    EXPECT_GT(compared, original.size() * replacements.size());
}

}
}
