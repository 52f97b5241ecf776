/*
 * Tests pack_to_json and parse_pack_json: the exact compact output with its key order and number
 * forms, a round trip through both, and refusal of any text outside the closed form.
 */
#include "pack/pack_json.h"

#include <gtest/gtest.h>

#include <string>

namespace skarvel::pack {
namespace {

Pack sample_pack()
{
    Pack pack;
    pack.id = "0b6c1f7e-3c9a-4d2b-8e1f-5a6b7c8d9e0f";
    pack.name = "Sjøkart \"Ytre\" \\ Oslofjord";
    // Whole-number doubles are written with a trailing .0, so -180 and 60 come out as -180.0 and
    // 60.0 below.
    pack.bounds = { -180, -85.0511287798066, 10.5, 60 };
    pack.min_zoom = 3;
    pack.max_zoom = 14;
    pack.format = TileFormat::Jpg;
    // 2^31, one above the signed 32-bit maximum, so the expected output shows bytes written in
    // full.
    pack.bytes = 2'147'483'648;
    pack.imported_at = 1'700'000'000'123;
    pack.attribution = "© Kartverket";
    return pack;
}

TEST(PackToJson, WritesTheCompactFormInKeyOrder)
{
    EXPECT_EQ(pack_to_json(sample_pack()),
        R"({"id":"0b6c1f7e-3c9a-4d2b-8e1f-5a6b7c8d9e0f","name":"Sjøkart \"Ytre\" \\ Oslofjord",)"
        R"("bounds":[-180.0,-85.0511287798066,10.5,60.0],"minZoom":3,"maxZoom":14,"format":"jpg",)"
        R"("bytes":2147483648,"importedAt":1700000000123,"attribution":"© Kartverket"})");

    Pack without_attribution = sample_pack();
    without_attribution.attribution.reset();
    // The expected text keeps every digit of 0.30000000000000004, writes 1e-7 as 1e-07, and writes
    // 0 as 0.0.
    without_attribution.bounds = { 0.1, -0.30000000000000004, 1e-7, 0 };
    const std::string json = pack_to_json(without_attribution);
    EXPECT_NE(json.find(R"("bounds":[0.1,-0.30000000000000004,1e-07,0.0])"), std::string::npos) << json;
    // A missing attribution is written as null, not left out.
    EXPECT_TRUE(json.ends_with(R"("attribution":null})")) << json;
}

TEST(PackJson, ReadsBackWhatItWrites)
{
    for (bool with_attribution : { true, false }) {
        Pack pack = sample_pack();
        if (!with_attribution)
            pack.attribution.reset();
        // Values with many significant digits; equality after parsing shows the writer kept enough
        // digits to read back the same doubles.
        pack.bounds = { -9.87654321012345e-5, 1.0 / 3.0, 123.456789012345678, 85.05112878 };
        EXPECT_EQ(parse_pack_json(pack_to_json(pack)), pack);
    }
}

TEST(ParsePackJson, RefusesAnythingButTheClosedForm)
{
    const std::string good = pack_to_json(sample_pack());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    ASSERT_TRUE(parse_pack_json(good).has_value());
    // Parsing accepts a missing attribution key, whitespace around tokens and the whole text, and
    // zoom 255.
    ASSERT_TRUE(parse_pack_json(replaced(R"(,"attribution":"© Kartverket")", "")).has_value());
    ASSERT_TRUE(parse_pack_json(" \n" + replaced(R"("minZoom":3)", R"("minZoom" : 255)") + "\n").has_value());

    const struct {
        std::string label;
        std::string text;
    } refused[] = {
        { "duplicate key", replaced(R"("minZoom":3,)", R"("minZoom":3,"minZoom":3,)") },
        { "unknown key", replaced(R"("minZoom":3,)", R"("minZoom":3,"extra":1,)") },
        { "missing key", replaced(R"("format":"jpg",)", "") },
        { "zoom above 255", replaced(R"("minZoom":3)", R"("minZoom":256)") },
        { "negative zoom", replaced(R"("minZoom":3)", R"("minZoom":-1)") },
        { "fractional zoom", replaced(R"("minZoom":3)", R"("minZoom":3.0)") },
        { "bytes above 2^64-1", replaced(R"("bytes":2147483648)", R"("bytes":18446744073709551616)") },
        { "negative time", replaced(R"("importedAt":1700000000123)", R"("importedAt":-1)") },
        { "three bounds", replaced(R"(,60.0])", "]") },
        { "text in bounds", replaced(R"(10.5)", R"("10.5")") },
        { "other format", replaced(R"("jpg")", R"("jpeg")") },
        { "attribution as number", replaced(R"("© Kartverket")", "7") },
        { "name as null", replaced(R"("Sjøkart \"Ytre\" \\ Oslofjord")", "null") },
        { "byte-order mark", "\xEF\xBB\xBF" + good },
        { "array", "[" + good + "]" },
        { "trailing garbage", good + "x" },
        { "invalid UTF-8", replaced("Sjøkart", "Sj\xFFkart") },
        { "unpaired surrogate", replaced("Sjøkart", "Sj\\ud800kart") },
        { "empty", "" },
    };
    // Each text differs from valid output in one way, and every one must be refused.
    for (const auto& test : refused) {
        SCOPED_TRACE(test.label);
        EXPECT_FALSE(parse_pack_json(test.text).has_value());
    }
}

}
}
