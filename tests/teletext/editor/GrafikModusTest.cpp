/*
 * Checks the pixel arithmetic beneath graphics mode without an editor window: mouse position to
 * pixel, pixel to mosaic bit, and a GrafZeichnung written into page cells. Shapes are collected in
 * the drawing first, and ZeichnungAnwenden then merges them cell by cell, adding a mosaic code
 * where the row needs one. Expected rows are given as hex bytes, so both the codes and their
 * columns are compared.
 */
#include "teletext/editor/GrafikModus.h"

#include <gtest/gtest.h>

#include <string>

#include "teletext/TafelDatei.h"
#include "teletext/ZtEditor.h"
#include "tests/teletext/editor/ZeilenHex.h"

namespace kavro::teletext::editor {
namespace {

TafelZellen LeereZellen() {
  TafelZellen z;
  z.fill(TafelZelle{kZeichenZeilenende, 0x0700});
  return z;
}

TafelZelle& At(TafelZellen& z, int zeile, int spalte) { return z[static_cast<std::size_t>(zeile * kSpalten + spalte)]; }

using test::HexZeile;
using test::ZeileHex;

// A page as it is stored when nothing was typed: row-end marks only.
struct LeereSeite {
  // Must stay before e, which is constructed from it.
  TTafelDatei d;
  TZtEditEngine e{d};
  int beeps = 0;
  LeereSeite() {
    TafelText text;
    text.fill(0x1B);
    d.Zellen = DecodeText(text);
    // The callback holds this object's address, so a copy of a LeereSeite would still count its
    // beeps in the original.
    e.Beep = [this] { ++beeps; };
    e.MosaikEingabe = true;
    e.InsertMode = false;
  }
};

TEST(GrafikModus, PixelsAndSextants) {
  // A 10 x 12 character cell makes each mosaic pixel 5 x 4 screen pixels: 25 / 5 = 5 and 13 / 4 =
  // 3, rounded down. Doubling the cell size gives 25 / 10 = 2 and 13 / 8 = 1.
  EXPECT_EQ(PixelAusMaus(25, 13, 10, 12), (Pixel{5, 3}));
  EXPECT_EQ(PixelAusMaus(25, 13, 20, 24), (Pixel{2, 1}));
  struct Fall {
    Pixel p;
    std::uint8_t bit;
  };
  // The bits run left to right and top to bottom but skip 0x20, which is set in every mosaic code
  // used here. The last pixel therefore has 0x40. For (4,4) the position in the cell is (0,1),
  // giving 0x04.
  for (const Fall& f : std::vector<Fall>{{{0, 0}, 0x01}, {{1, 0}, 0x02}, {{0, 1}, 0x04}, {{1, 1}, 0x08},
                                         {{0, 2}, 0x10}, {{1, 2}, 0x40}, {{79, 68}, 0x40}, {{4, 4}, 0x04}})
    EXPECT_EQ(SextantBit(f.p), f.bit) << f.p.x << "," << f.p.y;

  TafelZellen z = LeereZellen();
  At(z, 0, 0) = {0x7F, attr::Mosaik | 0x0700};  // all six pixels
  At(z, 0, 1) = {'A', 0x0700};                   // text: no pixels
  At(z, 0, 2) = {0x21, attr::Mosaik | 0x0700};  // top-left pixel only
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_TRUE(SeitenPixel(z, {x, y}));
  EXPECT_FALSE(SeitenPixel(z, {2, 0}));
  EXPECT_TRUE(SeitenPixel(z, {4, 0}));
  EXPECT_FALSE(SeitenPixel(z, {5, 0}));
  EXPECT_FALSE(SeitenPixel(z, {-1, 0}));
}

TEST(GrafikModus, RectangleTouchesOnlyItsOutlineCells) {
  GrafZeichnung g;
  g.Rechteck({10, 10}, {20, 20});
  for (int zeile = 0; zeile < kTextZeilen; ++zeile)
    for (int spalte = 0; spalte < kSpalten; ++spalte) {
      // Columns 5 to 10 are 10 / 2 to 20 / 2, rows 3 to 6 are 10 / 3 to 20 / 3. Cells inside the
      // outline must stay without bits, or drawing would overwrite them.
      const bool rand = zeile >= 3 && zeile <= 6 && spalte >= 5 && spalte <= 10 &&
                        (zeile == 3 || zeile == 6 || spalte == 5 || spalte == 10);
      EXPECT_EQ(g.ZellBits(zeile, spalte) != 0, rand) << zeile << "," << spalte;
    }
  EXPECT_EQ(g.ZellBits(3, 5), 0x04 | 0x08 | 0x10);  // corner (10,10): pixels (10,10) (11,10) (10,11)
}

TEST(GrafikModus, ARectangleOnAnEmptyPageLandsAtItsColumns) {
  // Empty rows hold no text to wrap: each drawn cell must still end up at its
  // own column, with the mosaic code right before the first one.
  LeereSeite s;
  GrafZeichnung g;
  g.Rechteck({10, 10}, {20, 20});
  // The result counts the cells drawn, one term per row from 3 to 6; the added mosaic codes and
  // blanks are not included.
  EXPECT_EQ(ZeichnungAnwenden(s.e, s.d.Zellen, g, false), 6 + 2 + 2 + 6);
  EXPECT_EQ(s.beeps, 0);
  const std::string leer = HexZeile("", "1B");
  EXPECT_EQ(ZeileHex(s.d.Zellen, 2), leer);
  // Columns 0 to 3 are filled with blanks and column 4 takes the mosaic code 0x97, so the corner
  // 0x3C stands in column 5. The top edge runs through the middle pixel row of its cells: 0x20 +
  // 0x04 + 0x08 = 0x2C.
  EXPECT_EQ(ZeileHex(s.d.Zellen, 3), HexZeile("20202020973C2C2C2C2C34", "1B"));
  EXPECT_EQ(ZeileHex(s.d.Zellen, 4), HexZeile("2020202097352020202035", "1B"));
  EXPECT_EQ(ZeileHex(s.d.Zellen, 5), ZeileHex(s.d.Zellen, 4));
  EXPECT_EQ(ZeileHex(s.d.Zellen, 6), HexZeile("2020202097757070707035", "1B"));
  EXPECT_EQ(ZeileHex(s.d.Zellen, 7), leer);
  // The drawn cells are mosaics on the screen, the cells between them too.
  for (int spalte = 5; spalte <= 10; ++spalte) EXPECT_TRUE(At(s.d.Zellen, 4, spalte).Attr & attr::Mosaik) << spalte;
}

TEST(GrafikModus, DrawingKeepsWhatTheRowHolds) {
  struct Fall {
    const char* was;
    std::string vorher;  // row 0 before, hex (rest row-end marks)
    Pixel pixel;         // one pixel drawn
    std::string nachher;
    int beeps;
  };
  // In the first case pixel (3,0) is bit 0x02 of column 1, so 0x21 becomes 0x23. In the second,
  // (14,1) falls in column 7 and the code replaces the blank in column 6. In the third, column 5
  // before the cell holds a letter, so the row stays as it was and the editor beeps.
  const std::vector<Fall> faelle{
      {"a pixel is added to the mosaic already in the cell", "9721", {3, 0}, "9723", 0},
      {"text before stays; the mosaic code takes the free cell", "8748414C4C4F2020", {14, 1}, "8748414C4C4F9724", 0},
      {"a letter right before the cell leaves no room for the code", "8748414C4C4F", {12, 0}, "8748414C4C4F", 1},
      {"the first column has no room for a code: a mosaic blank", "", {1, 2}, "C3", 0},
  };
  for (const Fall& f : faelle) {
    LeereSeite s;
    TafelText text;
    text.fill(0x1B);
    // Two hex digits make one byte; the columns after the given ones keep their row-end marks.
    for (std::size_t i = 0; i < f.vorher.size() / 2; ++i)
      text[i] = static_cast<std::uint8_t>(std::stoi(f.vorher.substr(2 * i, 2), nullptr, 16));
    s.d.Zellen = DecodeText(text);
    GrafZeichnung g;
    g.Setzen(f.pixel);
    ZeichnungAnwenden(s.e, s.d.Zellen, g, false);
    EXPECT_EQ(ZeileHex(s.d.Zellen, 0), HexZeile(f.nachher, "1B")) << f.was;
    EXPECT_EQ(s.beeps, f.beeps) << f.was;
  }
}

TEST(GrafikModus, FillStaysInsideAClosedShape) {
  GrafZeichnung form;
  form.Rechteck({10, 10}, {20, 20});
  TafelZellen z = LeereZellen();
  for (int zeile = 3; zeile <= 6; ++zeile)
    for (int spalte = 5; spalte <= 10; ++spalte)
      At(z, zeile, spalte) = {static_cast<std::uint8_t>(0x20 | form.ZellBits(zeile, spalte)), attr::Mosaik | 0x0700};
  GrafZeichnung g;
  g.SeiteLaden(z);
  EXPECT_EQ(g.Wert({10, 10}), GrafZeichnung::Rot);
  // Fills outwards from the given pixel over white ones and stops at red, so (11,19), the far
  // inner corner, is reached while (9,15), just outside the left edge, is not.
  g.Fuellen({15, 15});
  EXPECT_EQ(g.Wert({15, 15}), GrafZeichnung::Schwarz);
  EXPECT_EQ(g.Wert({11, 19}), GrafZeichnung::Schwarz);
  EXPECT_EQ(g.Wert({10, 15}), GrafZeichnung::Rot);  // the shape stays
  EXPECT_EQ(g.Wert({9, 15}), GrafZeichnung::Weiss);
  EXPECT_EQ(g.Wert({0, 0}), GrafZeichnung::Weiss);
  g.Fuellen({10, 10});  // on the shape: nothing
  EXPECT_EQ(g.Wert({10, 10}), GrafZeichnung::Rot);
}

TEST(GrafikModus, EraserAndRegionDeleteActOnMosaicCellsOnly) {
  TafelZellen z = LeereZellen();
  At(z, 0, 0) = {'A', 0x0700};
  At(z, 0, 1) = {0x7F, attr::Mosaik | 0x0700};
  const TafelZellen vorher = z;
  TTafelDatei leer;
  TZtEditEngine engine(leer);
  GrafZeichnung g;
  g.Setzen({0, 0});
  g.Setzen({1, 1});
  // Zero cells changed, although two pixels were set: both fall in column 0, which holds a letter.
  // They remain in the drawing for the next call.
  EXPECT_EQ(ZeichnungAnwenden(engine, z, g, true), 0);
  EXPECT_EQ(z, vorher);  // text is not erased
  g.Setzen({2, 0});
  g.Setzen({3, 2});
  EXPECT_EQ(ZeichnungAnwenden(engine, z, g, true), 1);
  // (2,0) is bit 0x01 and (3,2) bit 0x40 of column 1, so 0x7F becomes 0x3E.
  EXPECT_EQ(At(z, 0, 1).Zeichen, 0x7F & ~0x41);

  RegionLoeschen(z, {3, 1}, {3, 1});  // one pixel is no region
  EXPECT_EQ(At(z, 0, 1).Zeichen, 0x3E);
  // The corners may be given in reverse order. The region also covers the letter in column 0,
  // which has to survive.
  RegionLoeschen(z, {3, 2}, {0, 0});
  EXPECT_EQ(At(z, 0, 1).Zeichen, 0x20);
  EXPECT_EQ(At(z, 0, 0).Zeichen, 'A');
}

}  // namespace
}  // namespace kavro::teletext::editor
