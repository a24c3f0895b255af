// Font names as stored by the system, resolved through fontconfig against the
// fonts the project's package list installs (Liberation 2, DejaVu).
#include "tools/conv/FontFile.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "ConvTestSupport.h"

using namespace kavro::conv;
using namespace kavro::conv::test;

TEST(FontFile, StoredNamesFindAFileOfTheirFamilyOrItsMetricEquivalent)
{
    // The font found may belong to any of the listed families, because which of them is installed
    // depends on the machine. An empty fileStart leaves the file name open.
    struct Case { std::string name; std::vector<std::string> families; std::string fileStart; };
    const Case cases[] = {
        {"Arial", {"Arial", "Liberation Sans", "Arimo"}, ""},
        {"arial", {"Arial", "Liberation Sans", "Arimo"}, ""},
        {"Times New Roman", {"Times New Roman", "Liberation Serif", "Tinos"}, ""},
        {"Courier New", {"Courier New", "Liberation Mono", "Cousine"}, ""},
        {"DejaVu Sans", {"DejaVu Sans"}, "DejaVuSans"},
        {"Liberation Sans", {"Liberation Sans"}, "LiberationSans-Regular"},
        // ImageMagick's names, as its font list (and a Windows installation) stores them.
        {"Liberation-Sans-Bold", {"Liberation Sans"}, "LiberationSans-Bold."},
        {"Liberation-Serif-Bold-Italic", {"Liberation Serif"}, "LiberationSerif-BoldItalic"},
        {"DejaVu-Sans-Bold", {"DejaVu Sans"}, "DejaVuSans-Bold."},
        {"Times-New-Roman", {"Times New Roman", "Liberation Serif", "Tinos"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = FindFontFile(c.name);
        ASSERT_TRUE(font);
        EXPECT_TRUE(std::find(c.families.begin(), c.families.end(), font->family) != c.families.end())
            << font->family;
        EXPECT_TRUE(std::filesystem::is_regular_file(font->path)) << font->path;
        // rfind with position 0 tests for a prefix, and an empty prefix matches every name. The
        // dot ending "LiberationSans-Bold." matters: without it LiberationSans-BoldItalic would
        // pass too.
        EXPECT_EQ(std::filesystem::path(font->path).filename().string().rfind(c.fileStart, 0), 0u) << font->path;
    }
}

TEST(FontFile, GenericNamesAndFilePathsServe)
{
    const auto sans = FindFontFile("sans-serif");
    ASSERT_TRUE(sans);
    EXPECT_TRUE(std::filesystem::is_regular_file(sans->path));

    const auto arial = FindFontFile("Arial");
    ASSERT_TRUE(arial);
    // The path found for Arial is fed back in as the name, so the test needs no fixed font
    // location; it must lead to the same file.
    const auto byPath = FindFontFile(arial->path);
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->path, arial->path);
}

TEST(FontFile, UnknownFamiliesAreNoMatchNotTheDefaultFont)
{
    // Fontconfig itself offers a nearest font for nearly any request, so the result has to be
    // compared with the name asked for. The hyphenated entry takes the way of ImageMagick names,
    // where Bold is split off and the family is still unknown.
    for (const std::string name : {"Kavro No Such Family", "Kavro-No-Such-Bold", "", "/no/such/font.ttf"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FindFontFile(name));
    }
}

TEST(FontFile, ImageMagickNamesSplitIntoFamilyAndStyle)
{
    // Style words are taken from the end of the name and the remaining hyphens become blanks.
    // "Condensed" stays with the family, while "Bold-Oblique" after it becomes the style "Bold
    // Oblique".
    struct Case { const char* name; const char* family; const char* style; };
    const Case cases[] = {
        {"Arial", "Arial", ""},
        {"Arial-Bold", "Arial", "Bold"},
        {"Arial-Bold-Italic", "Arial", "Bold Italic"},
        {"Times-New-Roman", "Times New Roman", ""},
        {"Times-New-Roman-Bold", "Times New Roman", "Bold"},
        {"DejaVu-Sans-Condensed-Bold-Oblique", "DejaVu Sans Condensed", "Bold Oblique"},
        {"DejaVu-Sans-ExtraLight", "DejaVu Sans", "ExtraLight"},
        {"Bold", "Bold", ""},  // a family is never all style
    };
    for (const auto& c : cases) {
        const FontNameParts parts = SplitImageMagickFontName(c.name);
        EXPECT_EQ(parts.family, c.family) << c.name;
        EXPECT_EQ(parts.style, c.style) << c.name;
    }
}
