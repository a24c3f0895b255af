#include "teletext/editor/DruckLayout.h"

#include <gtest/gtest.h>

namespace kavro::teletext::editor {
namespace {

TEST(DruckLayoutTest, CardGridOfASheet) {
  struct Fall {
    int breite, hoehe, skala, spalten, zeilen;
    bool brauchbar;
  };
  const Fall faelle[] = {
      {4800, 6800, 2, 5, 8, true},    // 4790 / 838, 6790 / 768
      {4800, 6800, 11, 1, 1, true},   // the largest scale that fits
      {4800, 6800, 12, 0, 1, false},  // 4790 / 5028
      {429, 394, 1, 1, 1, true},      // exactly one card plus the 10 pixels
      {428, 394, 1, 0, 1, false},
      {2480, 3508, 1, 5, 9, true},
  };
  for (const Fall& f : faelle) {
    const KartenRaster r = RasterFuer(f.breite, f.hoehe, f.skala);
    EXPECT_EQ(r.spalten, f.spalten) << f.breite << "x" << f.hoehe << " s" << f.skala;
    EXPECT_EQ(r.zeilen, f.zeilen) << f.breite << "x" << f.hoehe << " s" << f.skala;
    EXPECT_EQ(r.brauchbar, f.brauchbar) << f.breite << "x" << f.hoehe << " s" << f.skala;
  }
  const KartenRaster r = RasterFuer(4800, 6800, 2);
  EXPECT_EQ(r.randX, (4800 - 5 * 838) / 2);
  EXPECT_EQ(r.randY, (6800 - 8 * 768) / 2);
}

TEST(DruckLayoutTest, SheetsForMarkedPages) {
  const KartenRaster r = RasterFuer(4800, 6800, 2);  // 40 cards a sheet
  EXPECT_EQ(KartenBlaetter(0, r), 0);
  EXPECT_EQ(KartenBlaetter(1, r), 1);
  EXPECT_EQ(KartenBlaetter(40, r), 1);
  EXPECT_EQ(KartenBlaetter(41, r), 2);
  EXPECT_EQ(KartenBlaetter(41, RasterFuer(4800, 6800, 12)), 0);
}

TEST(DruckLayoutTest, ScaleStepsDownToTheLargestThatFits) {
  const SkalaAnpassung a = PassendeSkala(4800, 6800, 20);
  EXPECT_EQ(a.skala, 11);
  EXPECT_EQ(a.schritte, 9);
  EXPECT_EQ(PassendeSkala(4800, 6800, 2).schritte, 0);
  // Nothing fits at all: it stops at 1.
  EXPECT_EQ(PassendeSkala(100, 100, 5).skala, 1);
  EXPECT_EQ(PassendeSkala(100, 100, 5).schritte, 4);
}

TEST(DruckLayoutTest, CardPlacesFollowTheGrid) {
  const KartenRaster r = RasterFuer(4800, 6800, 2);
  const KartenPlatz erste = PlatzFuer(0, r, 2);
  EXPECT_EQ(erste.blatt, 0);
  EXPECT_FALSE(erste.neuesBlatt);
  EXPECT_EQ(erste.x, (r.randX / 2) * 2);
  EXPECT_EQ(erste.y, (r.randY / 2) * 2);
  EXPECT_EQ(erste.breite, 802);
  EXPECT_EQ(erste.hoehe, 728);
  const KartenPlatz zweite = PlatzFuer(1, r, 2);
  EXPECT_EQ(zweite.x - erste.x, 838);
  EXPECT_EQ(zweite.y, erste.y);
  const KartenPlatz sechste = PlatzFuer(5, r, 2);  // second row
  EXPECT_EQ(sechste.x, erste.x);
  EXPECT_EQ(sechste.y - erste.y, 768);
  const KartenPlatz neue = PlatzFuer(40, r, 2);
  EXPECT_TRUE(neue.neuesBlatt);
  EXPECT_EQ(neue.blatt, 1);
  EXPECT_EQ(neue.x, erste.x);
  EXPECT_EQ(neue.y, erste.y);
  EXPECT_FALSE(PlatzFuer(39, r, 2).neuesBlatt);
  // Scale 1: each card at its pixel size, still on the 419 x 384 grid.
  const KartenRaster eins = RasterFuer(2480, 3508, 1);
  EXPECT_EQ(PlatzFuer(1, eins, 1).x - PlatzFuer(0, eins, 1).x, 419);
  EXPECT_EQ(PlatzFuer(1, eins, 1).breite, 401);
  EXPECT_EQ(PlatzFuer(1, eins, 1).hoehe, 364);
}

TEST(DruckLayoutTest, LinesPerPageAcceptedOnlyInOneTo255) {
  const std::pair<const char*, std::optional<int>> faelle[] = {
      {"72", 72}, {" 40 ", 40}, {"1", 1}, {"255", 255}, {"0", std::nullopt}, {"256", std::nullopt},
      {"-3", std::nullopt}, {"", std::nullopt}, {"7x", std::nullopt}, {"99999999999", std::nullopt},
  };
  for (const auto& [text, erwartet] : faelle) EXPECT_EQ(ZeilenProSeite(text), erwartet) << text;
  EXPECT_EQ(ZeilenOderStandard(0), 72);
  EXPECT_EQ(ZeilenOderStandard(300), 72);
  EXPECT_EQ(ZeilenOderStandard(96), 96);
}

TEST(DruckLayoutTest, ListSheetsEndWithoutABlankSheet) {
  EXPECT_EQ(ListenBlaetter(144, 72), 2);
  EXPECT_EQ(ListenBlaetter(145, 72), 3);
  EXPECT_EQ(ListenBlaetter(1, 72), 1);
  EXPECT_EQ(ListenBlaetter(3, 1), 3);
  EXPECT_EQ(ListenBlaetter(0, 72), 0);

  // 144 lines: each sheet ends with the thick line, no sheet after the last.
  const ListenZeile z72 = ListenZeileFuer(72, 144, 72);
  EXPECT_TRUE(z72.blattEnde);
  EXPECT_TRUE(z72.neuesBlatt);
  const ListenZeile z73 = ListenZeileFuer(73, 144, 72);
  EXPECT_TRUE(z73.kopf);
  EXPECT_EQ(z73.blatt, 2);
  const ListenZeile z144 = ListenZeileFuer(144, 144, 72);
  EXPECT_TRUE(z144.blattEnde);
  EXPECT_FALSE(z144.neuesBlatt);
  EXPECT_FALSE(z144.tabellenEnde);
  // 145 lines: a third sheet with one line and the closing line.
  const ListenZeile z145 = ListenZeileFuer(145, 145, 72);
  EXPECT_EQ(z145.blatt, 3);
  EXPECT_TRUE(z145.kopf);
  EXPECT_TRUE(z145.tabellenEnde);
  EXPECT_FALSE(z145.neuesBlatt);
  // One line a sheet: every sheet has its header.
  for (int i = 1; i <= 3; ++i) {
    const ListenZeile z = ListenZeileFuer(i, 3, 1);
    EXPECT_TRUE(z.kopf) << i;
    EXPECT_EQ(z.blatt, i);
    EXPECT_EQ(z.neuesBlatt, i < 3) << i;
  }
  EXPECT_FALSE(ListenZeileFuer(2, 144, 72).kopf);
}

TEST(DruckLayoutTest, ListRowAndFontHeight) {
  // A4 at 600 dpi: 7016 pixels high, 23.62 pixels a millimetre.
  const double proMm = 600 / 25.4;
  const ListenMasse m = ListenMasseFuer(7016, 72, proMm);
  EXPECT_EQ(m.zeilenHoehe, (7016 - 10) / 74);
  EXPECT_EQ(m.fontHoehe, m.zeilenHoehe - 8);
  // Few lines: the font is capped at a quarter of 20 mm.
  EXPECT_EQ(ListenMasseFuer(7016, 4, proMm).fontHoehe, MmZuPixel(20, proMm) / 4);
  // Many lines: at least 8 pixels.
  EXPECT_EQ(ListenMasseFuer(1000, 200, proMm).fontHoehe, 8);
}

}  // namespace
}  // namespace kavro::teletext::editor
