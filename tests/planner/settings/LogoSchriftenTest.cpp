// The banner fonts from ImageMagick's font listing: the parser over a
// fixture in both line ends, and one run of the real convert.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/store/TestOrdner.h"
#include "planner/settings/LogoSchriften.h"

namespace kavro::planner::settings {
namespace {

// Two paths, a bold entry followed by one without a weight line, an italic
// one, an oblique one and an entry that is not a font.
const std::string kListe =
    "\n"
    "Path: /usr/share/ImageMagick-6/type-dejavu.xml\n"
    "  Font: Zeta-Bold\n"
    "    family: Zeta\n"
    "    style: Normal\n"
    "    stretch: Normal\n"
    "    weight: 700\n"
    "    glyphs: /usr/share/fonts/zeta-bold.ttf\n"
    "  Font: Zeta\n"
    "    family: Zeta\n"
    "    glyphs: /usr/share/fonts/zeta.ttf\n"
    "\n"
    "Path: System Fonts\n"
    "  Font: Alpha-Italic\n"
    "    family: Alpha Sans\n"
    "    style: Italic\n"
    "    weight: 400\n"
    "  Font: Alpha-Bold-Oblique\n"
    "    family: Alpha Sans\n"
    "    style: Oblique\n"
    "    weight: 700\n"
    "  Font: Broken\n"
    "    glyphs: /nowhere.ttf\n";

std::string MitCrLf(const std::string& text) {
  std::string aus;
  for (char c : text) {
    if (c == '\n') aus += '\r';
    aus += c;
  }
  return aus;
}

TEST(LogoSchriften, ParserLfUndCrLf) {
  const std::vector<LogoSchrift> erwartet = {
      {"Alpha-Bold-Oblique", "Alpha Sans", true, false},
      {"Alpha-Italic", "Alpha Sans", false, true},
      {"Zeta", "Zeta", false, false},  // bold only from its own weight line
      {"Zeta-Bold", "Zeta", true, false},
  };
  EXPECT_EQ(SchriftenParsen(kListe), erwartet);
  EXPECT_EQ(SchriftenParsen(MitCrLf(kListe)), erwartet);
  EXPECT_TRUE(SchriftenParsen("").empty());
  EXPECT_TRUE(SchriftenParsen("convert: unable to read font list\n").empty());
}

TEST(LogoSchriften, EchtesConvertKenntDejaVu) {
  const common::test::TestOrdner app;
  const std::vector<LogoSchrift> schriften = SchriftenLaden(app.pfad());
  ASSERT_FALSE(schriften.empty()) << "convert -list font gave no fonts";
  EXPECT_TRUE(std::is_sorted(schriften.begin(), schriften.end(),
                             [](const LogoSchrift& a, const LogoSchrift& b) { return a.Name < b.Name; }));
  const auto dejavu = std::find_if(schriften.begin(), schriften.end(),
                                   [](const LogoSchrift& s) { return s.Name == "DejaVu-Sans-Bold"; });
  ASSERT_NE(dejavu, schriften.end());
  EXPECT_EQ(dejavu->Familie, "DejaVu Sans");
  EXPECT_TRUE(dejavu->Fett);
  EXPECT_FALSE(dejavu->Kursiv);

  // A program that does not exist: no fonts.
  EXPECT_TRUE(SchriftenAusProgramm(app.pfad() / "bin" / "convert", app.pfad()).empty());
}

}  // namespace
}  // namespace kavro::planner::settings
