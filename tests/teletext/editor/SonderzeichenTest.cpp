// Captions and typed codes of the special-character buttons.
#include "teletext/editor/Sonderzeichen.h"

#include <gtest/gtest.h>

namespace kavro::teletext::editor {
namespace {

struct Fall {
  int t, zeichensatz, sprache;
  int glyphe;
  int taste;
};

TEST(Sonderzeichen, CaptionsAndCodesByFontSetAndLanguage) {
  const std::vector<Fall> faelle{
      {3, 0, 0, 0x40, 0xFF40},       // West, language 0: the plain position
      {3, 0, 1, 130, 0xFF40},        // option 0: national glyph 127 + t
      {1, 0, 2, 180, 0xFF23},        // option 4: 127 + 1 + 52
      {14, 0, 3, 0x7F, 0xFF7F},      // the last button is always plain
      {10, 0, 8, 150, 0xFF7B},       // language 8: buttons 10 and 11 fixed
      {11, 0, 8, 151, 0xFF7C},
      {4, 0, 8, 157, 0xFF5B},        // others by option 2
      {1, 1, 0, 0x23, 0xFF23},       // East, language 0: plain
      {3, 2, 0, 130, 0xFF40},        // Cyrillic is never plain by language 0
      {1, 2, 3, 33, 0xFF21},         // Cyrillic option 4: t + 32, typed 0xFF20 + t
      {6, 2, 3, 255, 0xFF26},
      {13, 2, 3, 45, 0xFF2D},
      {14, 2, 3, 0x7F, 0xFF7F},
      {1, 2, 2, 128 + 39, 0xFF23},   // Cyrillic option 3
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << "t " << f.t << " set " << f.zeichensatz << " language " << f.sprache);
    EXPECT_EQ(SonderzeichenGlyphe(f.t, f.zeichensatz, f.sprache), f.glyphe);
    EXPECT_EQ(SonderzeichenTaste(f.t, f.zeichensatz, f.sprache), f.taste);
  }
  EXPECT_EQ(SonderzeichenTaste(0, 0, 0), 0);
  EXPECT_EQ(SonderzeichenTaste(15, 0, 0), 0);
}

}  // namespace
}  // namespace kavro::teletext::editor
