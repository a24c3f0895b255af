// The workstation panel's type filter: name masks and allowed extensions.
#include <gtest/gtest.h>

#include "planner/catalogue/Dateifilter.h"

namespace kavro::planner::catalogue {
namespace {

using Liste = std::vector<std::string>;

// The index is the entry's position in the filter list, and the vectors are compared in order, so
// moving an entry or an extension fails the test as well as dropping one.
TEST(DateifilterTest, EndungenJeEintrag) {
  const struct {
    int index;
    Liste endungen;
  } faelle[] = {
      {0, {".mpg", ".mp2", ".mpeg2"}},
      {1, {".jpg", ".jpeg", ".bmp", ".gif", ".png", ".tif", ".tiff", ".tga", ".pcx"}},
      {2, {".mpg", ".mp2", ".mpeg2", ".m2p"}},
      {3, {".ts", ".m2t", ".m2ts"}},
      {4, {".jpg", ".jpeg"}},
      {5, {".bmp"}},
      {6, {".tif"}},
      {7, {".png"}},
      {8, {".gif"}},  // its own mask, not those of the entries before it
      {9, {".mp3"}},
      {10, {"."}},
  };
  // Stops the test before the loop indexes the list by the table's numbers; an entry added to the
  // filter list needs a row in the table too.
  ASSERT_EQ(FilterEintraege().size(), 11u);
  for (const auto& f : faelle) {
    SCOPED_TRACE(FilterEintraege()[static_cast<std::size_t>(f.index)]);
    EXPECT_EQ(FilterEndungen(f.index), f.endungen);
  }
}

TEST(DateifilterTest, NamensMaskenDerListe) {
  // Masks and extensions are separate lists: entry 0 shows "*.ts" but does not allow ".ts", and
  // entry 1 allows ".pcx" without a mask for it.
  EXPECT_EQ(ShellFilter(0), (Liste{"*.mpg", "*.mp2", "*.mpeg2", "*.ts", "*.m2t", "*.m2p", "*.m2ts"}));
  EXPECT_EQ(ShellFilter(1), (Liste{"*.bmp", "*.jpg", "*.jpeg", "*.tif", "*.png", "*.gif"}));
  EXPECT_EQ(ShellFilter(4), (Liste{"*.jpg", "*.jpeg"}));
  EXPECT_EQ(ShellFilter(10), (Liste{"*"}));
  // A stored text that is no entry is its own mask list, split at "," when it has no ";".
  EXPECT_EQ(ShellFilter(-1, "*.wav, *.aif"), (Liste{"*.wav", "*.aif"}));
  // Extensions come back in lower case without the star, which lets "FOTO.JPG" match ".jpg".
  EXPECT_EQ(FilterEndungen(-1, "*.WAV;*.aif"), (Liste{".wav", ".aif"}));
}

TEST(DateifilterTest, EintragNachText) {
  EXPECT_EQ(FilterIndex("Grafik-Dateien"), 1);
  EXPECT_EQ(FilterIndex("*.*"), 10);
  // -1 is the index under which the stored text itself is used as the mask list.
  EXPECT_EQ(FilterIndex("*.xyz"), -1);
  EXPECT_EQ(FilterIndex("grafik-dateien"), -1);  // the combo compares exactly
}

TEST(DateifilterTest, NamePasstNurMitEndung) {
  const Liste bilder = FilterEndungen(1);
  const struct {
    const char* name;
    bool erlaubt;
  } faelle[] = {
      {"foto.jpg", true},    {"FOTO.JPG", true},  {"scan.TIFF", true}, {"x.jpg.exe", false},
      {"notes.txt", false},  {"jpg", false},      {".jpg", false},     {"bild.pcx", true},
      {"jpgfile.doc", false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(EndungErlaubt(f.name, bilder), f.erlaubt);
  }
  // The "." entry still wants an extension: a name without a dot or with nothing after it is
  // refused.
  const Liste alle = FilterEndungen(10);
  EXPECT_TRUE(EndungErlaubt("notes.txt", alle));
  EXPECT_TRUE(EndungErlaubt("x.jpg.exe", alle));
  EXPECT_FALSE(EndungErlaubt("Makefile", alle));
  EXPECT_FALSE(EndungErlaubt("ende.", alle));
}

}  // namespace
}  // namespace kavro::planner::catalogue
