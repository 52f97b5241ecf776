#include "packtool/converted_metadata.h"

#include "pack/bounds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace skarvel::packtool {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

struct BoundsCase {
    const char* value;
    const char* repaired; // nullptr: cannot be repaired
};

class RepairBounds : public ::testing::TestWithParam<BoundsCase> {};

// Whatever is repaired reads back through the program's own rule unchanged.
TEST_P(RepairBounds, ReadsCarelessValuesIntoOnesTheProgramAccepts)
{
    const auto repaired = repair_bounds(GetParam().value);
    if (GetParam().repaired == nullptr) {
        EXPECT_FALSE(repaired.has_value()) << bounds_text(*repaired);
        return;
    }
    ASSERT_TRUE(repaired.has_value());
    const auto text = bounds_text(*repaired);
    EXPECT_EQ(text, GetParam().repaired);
    EXPECT_EQ(pack::parse_bounds_value(text), repaired);
}

INSTANTIATE_TEST_SUITE_P(Values, RepairBounds,
    ::testing::Values(BoundsCase { "-10, 50, 10, 60", "-10,50,10,60" },
        BoundsCase { " 4.5  58.1 , 11.2 ,  62.0 ,", "4.5,58.1,11.2,62" },
        BoundsCase { "4.5 58.1 11.2 62", "4.5,58.1,11.2,62" },
        BoundsCase { "4.5,,58.1,11.2,62", "4.5,58.1,11.2,62" },
        BoundsCase { "4.5,\u00A058.1,\t11.2,62\n", "4.5,58.1,11.2,62" },
        BoundsCase { "-180,-90,180,90", "-180,-85.05112878,180,85.05112878" },
        BoundsCase { "-180.000000,-85.051129,180.000000,85.051129", "-180,-85.05112878,180,85.05112878" },
        BoundsCase { "+1e1,50,2e1,6e1", "10,50,20,60" },
        BoundsCase { "10,50,-10,60", nullptr }, BoundsCase { "1,2,3", nullptr }, BoundsCase { "1,2,3,4,5", nullptr },
        BoundsCase { "a,b,c,d", nullptr }, BoundsCase { "inf,0,1,1", nullptr }, BoundsCase { "0x1,0,1,1", nullptr },
        BoundsCase { "", nullptr }));

SourceMetadataRow text_row(std::string name, std::string value)
{
    return { SQLITE_TEXT, std::move(name), SQLITE_TEXT, std::move(value) };
}

TEST(ConvertMetadata, MakesEveryRowTextAndSaysWhatChanged)
{
    const std::vector<SourceMetadataRow> rows {
        text_row("name", "Hvaler"),
        { SQLITE_TEXT, "minzoom", SQLITE_INTEGER, "5" },
        { SQLITE_TEXT, "center", SQLITE_NULL, "" },
        text_row("name", "Annet navn"),
        text_row("format", "PNG"),
        text_row("scheme", " TMS"),
        text_row("bounds", "1 2 3 4"),
        { SQLITE_TEXT, "description", SQLITE_TEXT, "\xFF\xFE" },
        { SQLITE_NULL, "", SQLITE_TEXT, "uten navn" },
    };
    const auto converted = convert_metadata(rows);
    EXPECT_THAT(converted.rows,
        ElementsAre(Pair("name", "Hvaler"), Pair("scheme", "tms"), Pair("bounds", "1,2,3,4"), Pair("minzoom", "5")));
    EXPECT_EQ(converted.declared_format, "PNG");
    EXPECT_THAT(converted.changes,
        ElementsAre(HasSubstr("«minzoom» var lagret som tall"), HasSubstr("«center» var tom"),
            HasSubstr("«name» stod flere ganger"), HasSubstr("«scheme» er skrevet som «tms»"),
            HasSubstr("«bounds» er skrevet som «1,2,3,4»"), HasSubstr("«description» var ikke lesbar tekst"),
            HasSubstr("uten lesbart navn")));
}

TEST(ConvertMetadata, KeepsTheRowsTheProgramReadsWithinItsLimit)
{
    std::vector<SourceMetadataRow> rows;
    for (int i = 0; i < 70; ++i)
        rows.push_back(text_row("extra" + std::to_string(i), "x"));
    rows.push_back(text_row("attribution", "© Kartverket"));
    rows.push_back(text_row("format", "png"));
    const auto converted = convert_metadata(rows);
    ASSERT_EQ(converted.rows.size(), 63u);
    EXPECT_EQ(converted.rows.front().first, "attribution");
    EXPECT_THAT(converted.changes, ElementsAre(HasSubstr("høyst 64 metadatarader")));
}

TEST(ConvertMetadata, UnreadableBoundsAreLeftToTheTiles)
{
    const auto converted = convert_metadata({ text_row("bounds", "10,50,-10,60") });
    EXPECT_TRUE(converted.rows.empty());
    EXPECT_THAT(converted.changes, ElementsAre(HasSubstr("regner ut utstrekningen fra flisene")));
}

TEST(ConvertMetadata, RefusesWhatAConversionCannotChange)
{
    EXPECT_THAT(refusal_for_metadata({ text_row("format", " WebP") }).value_or(""), HasSubstr("WebP-bilder"));
    EXPECT_THAT(refusal_for_metadata({ text_row("format", "pbf") }).value_or(""), HasSubstr("vektorfliser"));
    EXPECT_THAT(refusal_for_metadata({ text_row("scheme", "xyz") }).value_or(""), HasSubstr("radrekkefølgen «xyz»"));
    EXPECT_FALSE(refusal_for_metadata({ text_row("scheme", "TMS"), text_row("format", "jpeg") }).has_value());
}

}
}
