/*
 * Pins what the block menus return: a value with the attribute bits to set and a mask with zeros
 * at bits to be dropped. The short menu yields this from a choice, a colour pair, a click or an
 * Alt letter, the long one from a filled-in selection. Copy and cut come with mask 0 and are told
 * apart by the value, 64 or 128.
 */
#include "teletext/editor/BlockMenuWerte.h"

#include <gtest/gtest.h>

namespace kavro::teletext::editor {
namespace {

TEST(BlockMenuKurz, ValueAndMaskOfEveryChoice) {
  struct Fall {
    KurzWahl wahl;
    std::uint16_t wert, maske;
  };
  const std::vector<Fall> faelle{
      {KurzWahl::Normal, 0, 0xFF78},       {KurzWahl::DoppelAn, 1, 0xFFFE},   {KurzWahl::BlinkAn, 2, 0xFFFD},
      {KurzWahl::VerdecktAn, 4, 0xFFFB},   {KurzWahl::GetrenntAn, 0x20, 0xFFDF}, {KurzWahl::BoxAn, 8, 0xFFF7},
      {KurzWahl::DoppelAus, 0, 0xFFFE},    {KurzWahl::BlinkAus, 0, 0xFFFD},   {KurzWahl::VerdecktAus, 0, 0xFFFB},
      {KurzWahl::GetrenntAus, 0, 0xFFDF},  {KurzWahl::BoxAus, 0, 0xFFF7},     {KurzWahl::Kopieren, 64, 0},
      {KurzWahl::Ausschneiden, 128, 0},    {KurzWahl::Abbruch, 0, 0},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(KurzErgebnis(f.wahl), (BlockWahl{f.wert, f.maske})) << static_cast<int>(f.wahl);
  }
  // Background 4 goes into the top digit and foreground 3 into the next, giving 0x4300. The mask
  // clears the three bits of each colour and 0x80.
  EXPECT_EQ(KurzFarbe(3, 4), (BlockWahl{0x4300, 0x887F}));  // yellow on blue
}

TEST(BlockMenuKurz, ColourTableClicksWithAndWithoutBlack) {
  struct Fall {
    int x, y;
    bool schwarz;
    int vorder, hinter;
  };
  // Strip order: black, blue, cyan, green, yellow, magenta, red, white.
  for (const Fall& f : std::vector<Fall>{{5, 5, true, 0, 0},
                                         {45, 5, true, 6, 0},
                                         {155, 75, true, 7, 7},
                                         {5, 45, false, 4, 3},
                                         {135, 5, false, 7, 0}}) {
    // With black, cells are 20 x 10: x 45 is column 2, cyan (6). Without black the columns start
    // at blue but the rows still start at black, so y 45 is row 4, yellow (3).
    auto p = KurzFarbKlick(f.x, f.y, 160, 80, f.schwarz);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Vordergrund, f.vorder) << f.x << "," << f.y;
    EXPECT_EQ(p->Hintergrund, f.hinter) << f.x << "," << f.y;
  }
  EXPECT_FALSE(KurzFarbKlick(-1, 5, 160, 80, true).has_value());
}

TEST(BlockMenuKurz, AltKeysByLanguage) {
  EXPECT_EQ(KurzAltTaste('k', 0, false, false), KurzWahl::BlinkAn);
  EXPECT_EQ(KurzAltTaste('P', 0, false, false), KurzWahl::DoppelAn);
  EXPECT_EQ(KurzAltTaste('A', 1, false, false), KurzWahl::BlinkAn);
  EXPECT_EQ(KurzAltTaste('D', 1, false, false), KurzWahl::DoppelAn);
  EXPECT_FALSE(KurzAltTaste('G', 1, false, false).has_value());  // mosaic controls disabled
  EXPECT_EQ(KurzAltTaste('G', 1, true, false), KurzWahl::GetrenntAn);
  EXPECT_FALSE(KurzAltTaste('U', 0, true, false).has_value());
  EXPECT_EQ(KurzAltTaste('U', 0, true, true), KurzWahl::BoxAn);
  // K belongs to language 0 only, so enabling both options does not help.
  EXPECT_FALSE(KurzAltTaste('K', 1, true, true).has_value());
}

TEST(BlockMenuLang, GroupsAndColourPair) {
  LangAuswahl nichts;
  EXPECT_EQ(LangErgebnis(nichts), (BlockWahl{0, 0xFF7F}));
  LangAuswahl blinkAus;
  blinkAus.Blinken = Dreiweg::Aus;
  EXPECT_EQ(LangErgebnis(blinkAus), (BlockWahl{0, 0xFF7D}));
  LangAuswahl viel;
  viel.Doppel = Dreiweg::An;
  viel.Getrennt = Dreiweg::An;
  viel.Box = Dreiweg::Aus;
  viel.FarbeSetzen = true;
  viel.Vordergrund = 3;
  viel.Hintergrund = 4;
  // On adds its bit to the value and leaves the mask alone; Off clears the mask bit. So 1 and 0x20
  // show only in 0x4321, and box off turns 0x7F into 0x77.
  EXPECT_EQ(LangErgebnis(viel), (BlockWahl{0x4321, 0x8877}));
  LangAuswahl kopie;
  kopie.Kopieren = true;
  kopie.Blinken = Dreiweg::An;
  // Copy overrides the other settings: the blink bit is dropped.
  EXPECT_EQ(LangErgebnis(kopie), (BlockWahl{64, 0}));
  LangAuswahl schnitt;
  schnitt.Ausschneiden = true;
  EXPECT_EQ(LangErgebnis(schnitt), (BlockWahl{128, 0}));
}

}  // namespace
}  // namespace kavro::teletext::editor
