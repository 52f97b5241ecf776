/*
 * Pins the file name proposed for an export. The result is "Skarvel-" before the kept letters,
 * digits, spaces, dashes and underscores of any script, then ".gpx". Every other character,
 * including dots, tabs, newlines and bytes that are not valid UTF-8, is dropped. Outer spaces are
 * trimmed, and "tur" stands in when nothing is left. One trailing lower-case ".gpx" is removed
 * before filtering, so "Tur.GPX" keeps "GPX" while "Tur.gpx.gpx" keeps one "gpx". At most 80
 * characters are kept.
 */
#include "gpx/proposed_gpx_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace skarvel::gpx {
namespace {

struct NameCase {
    std::string name;
    std::string proposed;
};

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(ProposedGpxFileName, KeepsLettersDigitsSpacesDashesAndUnderscores)
{
    const NameCase cases[] = {
        { "Tur til Hvaler.gpx", "Skarvel-Tur til Hvaler.gpx" },
        { "Båt/tur: 2", "Skarvel-Båttur 2.gpx" },
        { "Tur.GPX", "Skarvel-TurGPX.gpx" },
        { "Tur.gpx.gpx", "Skarvel-Turgpx.gpx" },
        { "Ærøy_2-3", "Skarvel-Ærøy_2-3.gpx" },
        { "Москва 東京 हिंदी ٣½Ⅻ", "Skarvel-Москва 東京 हिंदी ٣½Ⅻ.gpx" },
        { "⛵ Seil\ttur\n", "Skarvel-Seiltur.gpx" },
        { "  a  b  ", "Skarvel-a  b.gpx" },
        { "a\xFF" "b\xC3", "Skarvel-ab.gpx" },
        { "../..", "Skarvel-tur.gpx" },
        { "", "Skarvel-tur.gpx" },
        { "     ", "Skarvel-tur.gpx" },
        { ".gpx", "Skarvel-tur.gpx" },
        { "gpx", "Skarvel-gpx.gpx" },
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(proposed_gpx_file_name(c.name), c.proposed) << "name: " << c.name;
}

// The limit counts characters, not bytes, since each "ø" is two bytes. Dropped characters do not
// count, so 100 "/a" pairs still yield 80 letters.
TEST(ProposedGpxFileName, StopsAfterEightyKeptCharacters)
{
    const NameCase cases[] = {
        { std::string(100, 'a'), "Skarvel-" + std::string(80, 'a') + ".gpx" },
        { repeated("ø", 100), "Skarvel-" + repeated("ø", 80) + ".gpx" },
        { repeated("/a", 100), "Skarvel-" + std::string(80, 'a') + ".gpx" },
        // Spaces count while walking and are trimmed afterwards.
        { std::string(10, ' ') + std::string(100, 'a'), "Skarvel-" + std::string(70, 'a') + ".gpx" },
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(proposed_gpx_file_name(c.name), c.proposed) << "name: " << c.name;
}

}
}
