/*
 * Checks that check_gpx answers a valid document with the proposed file name and an invalid one
 * with the document check's message in place of a name.
 */
#include "gpx/check_gpx.h"

#include <gtest/gtest.h>

namespace skarvel::gpx {
namespace {

TEST(CheckGpx, ProposesANameForAValidDocument)
{
    EXPECT_EQ(check_gpx("Tur til Hvaler.gpx", "<gpx/>"), Result<std::string>("Skarvel-Tur til Hvaler.gpx"));
}

TEST(CheckGpx, AnswersTheDocumentsMessageInsteadOfAName)
{
    const Result<std::string> result = check_gpx("Tur", "<kml/>");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Eksporten må være en GPX-fil.");
}

}
}
