// Plan colours from the per-PC settings, scheme 1 on a first start, and
// the colours of the day headers.
#include "planner/weekplan/PlanFarbwerte.h"

#include "exchange/BenutzerEinstellungen.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;
using kavro::exchange::BenutzerEinstellungen;
using kavro::platform::IniFile;
using kavro::platform::test::TempDir;

// Checks how plan colours get from the settings file into PlanFarbenLesen and on to KopfFarben. A
// file without colours yields no value, which is the sign of a first start; once a scheme is
// written, reading succeeds and fills what the scheme lacks with defaults. Each test works on its
// own temporary file.
TEST(PlanFarbwerte, AFirstStartGetsSchemeOneWrittenAndReadsItBack) {
  TempDir ordner;
  auto datei = std::make_shared<IniFile>(ordner / "pc_user.ini");
  BenutzerEinstellungen ini(datei);
  EXPECT_FALSE(PlanFarbenLesen(ini).has_value());

  ASSERT_TRUE(SchemaSchreiben(ini, *kavro::planner::FarbSchema(0)));
  // A second IniFile on the same path, so the values come from the disk and not from the first
  // object's memory.
  BenutzerEinstellungen wieder(std::make_shared<IniFile>(ordner / "pc_user.ini"));
  EXPECT_EQ(wieder.lesenZahl("Einstellungen", "Farbe1", 0), 8150335);
  EXPECT_EQ(wieder.lesenZahl("Einstellungen", "Farbe2", 0), 14727829);
  EXPECT_EQ(wieder.lesenZahl("Einstellungen", "FarbeEcke", 0), 3355616);
  const auto f = PlanFarbenLesen(wieder);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->Farbe1, 8150335);
  EXPECT_EQ(f->Farbe2, 14727829);
  EXPECT_EQ(f->FarbeEcke, 3355616);
  EXPECT_EQ(f->FarbeIgnoriert, 0xC0C0C0);  // not part of a scheme: its default
}

TEST(PlanFarbwerte, TextColoursDefaultToTheContrastOfTheirBackground) {
  TempDir ordner;
  BenutzerEinstellungen ini(std::make_shared<IniFile>(ordner / "pc_user.ini"));
  ini.schreiben("Einstellungen", "Farbe1", 0xFFFFFF);
  // With no text colour stored, black must give white text, while the stored FontFarbe1 is kept as
  // it is.
  ini.schreiben("Einstellungen", "Farbe2", 0);  // black, no FontFarbe2
  ini.schreiben("Einstellungen", "FontFarbe1", 0x0000FF);
  const auto f = PlanFarbenLesen(ini);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->FontFarbe2, 0xFFFFFF);
  EXPECT_EQ(f->FontFarbe1, 0x0000FF);
  EXPECT_EQ(f->FarbeAktuell, 0x00FFFF);
  EXPECT_EQ(f->FontFarbeAktuell, 0);

  // Odd headers (Monday ...) white text on black; column 8 follows today.
  for (int heute = 1; heute <= 7; ++heute) {
    SCOPED_TRACE(heute);
    // Index 0 is Monday and index 7 is column 8. With heute = 3 it must equal k[2], Wednesday's
    // pair.
    const auto k = KopfFarben(*f, heute);
    EXPECT_EQ(k[0], (KopfFarbe{0, 0xFFFFFF}));
    EXPECT_EQ(k[1], (KopfFarbe{0xFFFFFF, 0x0000FF}));
    EXPECT_EQ(k[7], k[heute - 1]);
  }
}
