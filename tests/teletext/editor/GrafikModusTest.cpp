#include "teletext/editor/GrafikModus.h"

#include <gtest/gtest.h>

#include "teletext/TafelDatei.h"
#include "teletext/ZtEditor.h"

namespace kavro::teletext::editor {
namespace {

TafelZellen LeereZellen() {
  TafelZellen z;
  z.fill(TafelZelle{kZeichenZeilenende, 0x0700});
  return z;
}

TafelZelle& At(TafelZellen& z, int zeile, int spalte) { return z[static_cast<std::size_t>(zeile * kSpalten + spalte)]; }

TEST(GrafikModus, PixelsAndSextants) {
  EXPECT_EQ(PixelAusMaus(25, 13, 10, 12), (Pixel{5, 3}));
  EXPECT_EQ(PixelAusMaus(25, 13, 20, 24), (Pixel{2, 1}));
  struct Fall {
    Pixel p;
    std::uint8_t bit;
  };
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
      const bool rand = zeile >= 3 && zeile <= 6 && spalte >= 5 && spalte <= 10 &&
                        (zeile == 3 || zeile == 6 || spalte == 5 || spalte == 10);
      EXPECT_EQ(g.ZellBits(zeile, spalte) != 0, rand) << zeile << "," << spalte;
    }
  EXPECT_EQ(g.ZellBits(3, 5), 0x04 | 0x08 | 0x10);  // corner (10,10): pixels (10,10) (11,10) (10,11)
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
  EXPECT_EQ(ZeichnungAnwenden(engine, z, g, true), 0);
  EXPECT_EQ(z, vorher);  // text is not erased
  g.Setzen({2, 0});
  g.Setzen({3, 2});
  EXPECT_EQ(ZeichnungAnwenden(engine, z, g, true), 1);
  EXPECT_EQ(At(z, 0, 1).Zeichen, 0x7F & ~0x41);

  RegionLoeschen(z, {3, 1}, {3, 1});  // one pixel is no region
  EXPECT_EQ(At(z, 0, 1).Zeichen, 0x3E);
  RegionLoeschen(z, {3, 2}, {0, 0});
  EXPECT_EQ(At(z, 0, 1).Zeichen, 0x20);
  EXPECT_EQ(At(z, 0, 0).Zeichen, 'A');
}

}  // namespace
}  // namespace kavro::teletext::editor
