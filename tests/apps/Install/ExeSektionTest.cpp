/*
 * Checks the reader and writer of named sections in an installer file against each other and
 * against fixed bytes. SektionSchreiben frames data with a start marker and an end marker that
 * carry the upper-cased name, and GetSection searches the whole image for that pair.
 * ExtractSection does the same from a file and writes the data to another file.
 */
#include "apps/Install/ExeSektion.h"

#include "InstallTestHilfen.h"

#include <gtest/gtest.h>

using namespace kavro::install;
using namespace kavro::install::test;

namespace {

TEST(ExeSektion, WriterAndReaderRoundTrip)
{
    // The explicit lengths 13 and 7 keep the embedded zero byte, at which a plain literal would
    // end. The second payload also holds the byte 0xB6 that closes a start marker, so data may
    // contain it.
    std::string image = std::string("program\0image", 13) + SektionSchreiben("LiesME", "Hallo") +
                        SektionSchreiben("KavroSetup", std::string("MSCF\0\xB6\x01", 7));
    EXPECT_EQ(GetSection(image, "LiesME"), "Hallo");
    EXPECT_EQ(GetSection(image, "liesme"), "Hallo");
    EXPECT_EQ(GetSection(image, "KavroSetup"), std::string("MSCF\0\xB6\x01", 7));
    // An absent section reads as an empty string, just as a section with empty data does.
    EXPECT_EQ(GetSection(image, "ReadME"), "");
}

TEST(ExeSektion, MarkersAreUpperCaseBytes)
{
    // Golden bytes of one section.
    EXPECT_EQ(SektionSchreiben("ReadMe", "x"), std::string("SO!#README\xB6xEO!#README"));
    // Upper-casing leaves the bytes of "ä" as they are.
    EXPECT_EQ(SektionsName("Kavro-Setup_ä"), "KAVRO-SETUP_ä");
    // A start marker written in lower case is not found.
    EXPECT_EQ(GetSection("so!#README\xB6xEO!#README", "ReadMe"), "");
}

TEST(ExeSektion, EdgeCasesOfTheMarkers)
{
    struct Fall
    {
        const char* was;
        std::string image;
        std::string erwartet;
    };
    // The pieces after \xB6 are separate literals because letters such as "d" or "E" would be read
    // as further hex digits. The search for EO!#A also matches inside EO!#AB: with section AB in
    // front, that end lies before the start of A and the result is empty.
    const Fall faelle[] = {
        {"no end marker", std::string("SO!#A\xB6") + "data", ""},
        {"end before start", std::string("EO!#A..SO!#A\xB6") + "data" + "EO!#A", ""},
        {"data holding the end marker end early", std::string("SO!#A\xB6") + "abEO!#Acd" + "EO!#A", "ab"},
        {"empty data", std::string("SO!#A\xB6") + "EO!#A", ""},
        {"end marker of a longer name comes first", SektionSchreiben("AB", "1") + SektionSchreiben("A", "2"), ""},
        {"longer name after", SektionSchreiben("A", "2") + SektionSchreiben("AB", "1"), "2"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(GetSection(f.image, "a"), f.erwartet) << f.was;
}

TEST(ExeSektion, ExtractWritesOnlyExistingSections)
{
    TempOrdner tmp;
    schreiben(tmp / "Install", "image" + SektionSchreiben("ReadME", "English"), 0755);
    auto r = ExtractSection(tmp / "Install", "ReadME", tmp / "Readme.txt");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value());
    EXPECT_EQ(lesen(tmp / "Readme.txt"), "English");

    auto fehlt = ExtractSection(tmp / "Install", "LiesME", tmp / "Liesmich.txt");
    ASSERT_TRUE(fehlt.ok());
    EXPECT_FALSE(fehlt.value());
    EXPECT_FALSE(std::filesystem::exists(tmp / "Liesmich.txt"));

    // An unreadable input file is an error, while a missing section is a success with the value
    // false.
    EXPECT_FALSE(ExtractSection(tmp / "gibtsnicht", "ReadME", tmp / "x").ok());
}

}  // namespace
