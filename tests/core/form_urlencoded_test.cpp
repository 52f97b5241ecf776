/*
 * Tests parse_form_urlencoded and serialize_form_urlencoded as a pair. Parsing keeps field order
 * and duplicates, turns '+' into space, decodes percent escapes and leaves malformed escapes as
 * written. Serialising writes '+' for space and escapes every byte except letters, digits and
 * *-._, and its output parses back to the same fields.
 */
#include "core/form_urlencoded.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using Fields = std::vector<FormField>;

TEST(FormUrlencoded, ParsesPairsInOrder)
{
    struct Case {
        std::string_view input;
        Fields expected;
    };
    // Empty pieces between '&' vanish, a piece without '=' gets an empty value, and only the first
    // '=' splits name from value, so "a==b" keeps "=b".
    const Case cases[] = {
        { "code=abc&next=%2Fkart%3F__skarvel_desktop%3D1", { { "code", "abc" }, { "next", "/kart?__skarvel_desktop=1" } } },
        { "a=1&a=2", { { "a", "1" }, { "a", "2" } } },
        { "a+b=c%20d+e", { { "a b", "c d e" } } },
        { "%2B=%2b", { { "+", "+" } } },
        { "&&a&=x&", { { "a", "" }, { "", "x" } } },
        { "a==b", { { "a", "=b" } } },
        { "a=%zz%4", { { "a", "%zz%4" } } },
        { "a=%C3%B8", { { "a", "\xC3\xB8" } } },
        // Decoded bytes that are not UTF-8 become U+FFFD.
        { "a=%FF", { { "a", "\xEF\xBF\xBD" } } },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_form_urlencoded(c.input), c.expected) << c.input;
}

TEST(FormUrlencoded, SerialisesWithPlusForSpaceAndEscapesAllButUnreserved)
{
    Fields fields = { { "code", "abc" }, { "next", "/kart?__skarvel_desktop=1" } };
    EXPECT_EQ(serialize_form_urlencoded(fields), "code=abc&next=%2Fkart%3F__skarvel_desktop%3D1");

    Fields awkward = { { "a b", "*-._~!'()+&=%" }, { "", "\xC3\xB8" } };
    std::string text = serialize_form_urlencoded(awkward);
    // '~' and the sub-delimiters are escaped even though URLs allow them raw, and '+', '&', '='
    // and '%' must be escaped or the parse back would split or decode them.
    EXPECT_EQ(text, "a+b=*-._%7E%21%27%28%29%2B%26%3D%25&=%C3%B8");
    EXPECT_EQ(parse_form_urlencoded(text), awkward);
}

}
}
