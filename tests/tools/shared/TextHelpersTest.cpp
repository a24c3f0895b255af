/*
 * Checks the small text helpers of the tools and the layout of their error line. ToLower and
 * QuoteIfBlank change the string they are given and also return the result, so the tests look at
 * both. ProgramFolder turns backslashes into slashes and keeps the final one, so a file name can
 * be appended directly.
 */
#include "tools/shared/ErrorLine.h"
#include "tools/shared/TextHelpers.h"

#include <gtest/gtest.h>

using namespace kavro::tools;

TEST(TextHelpers, ToLowerChangesOnlyAsciiLetters)
{
    // The byte 0xC4 lies outside ASCII and must pass unchanged.
    std::string text = "ELG.Mpg\xC4";
    EXPECT_EQ(ToLower(text), "elg.mpg\xC4");
    EXPECT_EQ(text, "elg.mpg\xC4");
}

TEST(TextHelpers, QuoteIfBlankWrapsOnce)
{
    std::string blank = "my clip.avi";
    EXPECT_EQ(QuoteIfBlank(blank), "\"my clip.avi\"");
    EXPECT_EQ(blank, "\"my clip.avi\"");
    std::string plain = "clip.avi";
    EXPECT_EQ(QuoteIfBlank(plain), "clip.avi");
}

TEST(TextHelpers, ProgramFolderKeepsTheSeparator)
{
    struct Case { std::string path, folder; };
    // A bare program name gives "", but "bin/KavroMux" gives "./", the folder that holds bin. Only
    // a whole component named bin is removed, so "binaries" stays.
    const Case cases[] = {
        {"C:/tools/KavroConv.exe", "C:/tools/"},
        {"C:\\tools\\KavroConv.exe", "C:/tools/"},
        {"/opt/kavro/App/KavroConv", "/opt/kavro/App/"},
        {"KavroConv.exe", ""},
        {"./KavroConv", "./"},
        {"C:\\Tools\\KavroMux.exe", "C:/Tools/"},
        {"KavroMux", ""},
        {"/opt/kavro/App/KavroMux", "/opt/kavro/App/"},
        // The programs of an installation live in App/bin: App is their folder.
        {"/opt/kavro/App/bin/KavroConv", "/opt/kavro/App/"},
        {"bin/KavroMux", "./"},
        {"/opt/kavro/App/binaries/KavroMux", "/opt/kavro/App/binaries/"},
    };
    for (auto c : cases)
        EXPECT_EQ(ProgramFolder(c.path), c.folder);
}

TEST(TextHelpers, FormatGeneralSixDigitsNoTrailingZeros)
{
    // The precision counts significant digits: 1.77778 has one before the point and five after it.
    EXPECT_EQ(FormatGeneral(16.0 / 9.0), "1.77778");
    EXPECT_EQ(FormatGeneral(4.0 / 3.0), "1.33333");
    EXPECT_EQ(FormatGeneral(48000 / 1000.0), "48");
    EXPECT_EQ(FormatGeneral(44100 / 1000.0), "44.1");
    EXPECT_EQ(FormatGeneral(12.5, 3), "12.5");
    EXPECT_EQ(FormatGeneral(2.5, 2), "2.5");
}

TEST(ErrorLine, FourLowerCaseHexDigits)
{
    EXPECT_EQ(FormatErrorLine(3, "couldn't open input file 'in.mpg'"),
              "--> ERROR 0x0003 (couldn't open input file 'in.mpg')");
    EXPECT_EQ(FormatErrorLine(0xFFFF, "unknown"), "--> ERROR 0xffff (unknown)");
    EXPECT_EQ(FormatErrorLine(0x1A2b, ""), "--> ERROR 0x1a2b ()");
}
