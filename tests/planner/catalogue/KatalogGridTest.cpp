#include <gtest/gtest.h>

#include "planner/catalogue/KatalogGrid.h"

namespace kavro::planner::catalogue {
namespace {

// A grid with n rows below the title, row r holding object with Zeile r,
// text "r" and height 10 + r.
KatalogGrid Gefuellt(int n) {
  KatalogGrid g = BlockGridAnlegen();
  g.SetRowCount(n + 1);
  for (int r = 1; r <= n; ++r) {
    auto o = std::make_unique<common::TTabObjekt>();
    o->Zeile = r;
    g.ObjektSetzen(r, std::move(o));
    g.SetCell(TabelleBlock.ColName, r, std::to_string(r));
    g.SetRowHeight(r, 10 + r);
  }
  return g;
}

// The rows as "zeile:text:height" (object's Zeile, 0 without object).
std::string Zeilen(const KatalogGrid& g) {
  std::string s;
  for (int r = 1; r < g.RowCount(); ++r) {
    const common::TTabObjekt* o = g.Objekt(r);
    s += std::to_string(o ? o->Zeile : 0) + ":" + g.Cell(TabelleBlock.ColName, r) + ":" +
         std::to_string(g.RowHeight(r)) + " ";
  }
  return s;
}

TEST(KatalogGrid, AnlegenGibtSpaltenRollenUndSortierung) {
  const KatalogGrid b = BlockGridAnlegen();
  EXPECT_EQ(b.ColCount(), 11);
  EXPECT_EQ(b.ColWidths[static_cast<std::size_t>(TabelleBlock.ColPlusMinus)], 23);
  EXPECT_EQ(b.ColWidths[static_cast<std::size_t>(TabelleBlock.ColN)], 0);
  ASSERT_NE(b.AktiveSortierung(), nullptr);
  EXPECT_EQ(b.AktiveSortierung()->Feld, "Name");
  EXPECT_TRUE(b.AktiveSortierung()->Aufsteigend);

  const KatalogGrid d = DateiGridAnlegen();
  EXPECT_EQ(d.ColCount(), 9);
  // Every role of the file grid that it has addresses a column of its own.
  EXPECT_EQ(TabelleGrafik.ColV, 5);
  EXPECT_EQ(TabelleGrafik.ColB, 6);
  EXPECT_EQ(TabelleGrafik.ColP, 7);
  EXPECT_EQ(TabelleBlock.ColLogo, 6);
  EXPECT_EQ(TabelleBlock.ColEnde, 5);
  for (const auto& [spalte, feld] : std::vector<std::pair<int, std::string>>{{TabelleGrafik.ColNr, "BildNr"},
                                                                             {TabelleGrafik.ColZeit, "Zeit"},
                                                                             {TabelleGrafik.ColV, "V"},
                                                                             {TabelleGrafik.ColB, "B"},
                                                                             {TabelleGrafik.ColP, "P"}}) {
    ASSERT_NE(d.Sortierung(spalte), nullptr) << feld;
    EXPECT_EQ(d.Sortierung(spalte)->Feld, feld);
    EXPECT_TRUE(d.Sortierung(spalte)->Absteigend);
    EXPECT_FALSE(d.Sortierung(spalte)->Aktiv);
  }
  EXPECT_EQ(d.AktiveSortierung()->Feld, "Name");
  // The grid starts as GridLeeren leaves it.
  EXPECT_EQ(d.RowCount(), 2);
  EXPECT_EQ(d.RowHeight(1), 0);
}

TEST(KatalogGrid, ZeilenRoutinenBewegenObjekteUndHoehenMit) {
  KatalogGrid g = Gefuellt(4);
  g.ZeilenEinfuegen(2, 2);
  EXPECT_EQ(Zeilen(g), "1:1:11 0::18 0::18 2:2:12 3:3:13 4:4:14 ");
  g.ZeilenLoeschen(2, 3);
  EXPECT_EQ(Zeilen(g), "1:1:11 2:2:12 3:3:13 4:4:14 ");
  g.ZeileLoeschen(1);
  EXPECT_EQ(Zeilen(g), "2:2:12 3:3:13 4:4:14 ");
  g.ZeilenLoeschen(3, 2);  // last before first: nothing
  EXPECT_EQ(Zeilen(g), "2:2:12 3:3:13 4:4:14 ");
  g.ZeileEinfuegen(g.RowCount());  // at the end
  EXPECT_EQ(Zeilen(g), "2:2:12 3:3:13 4:4:14 0::18 ");
}

TEST(KatalogGrid, GridLeerenLaesstTitelUndVerborgeneZeileEins) {
  KatalogGrid g = Gefuellt(3);
  g.SetCell(2, 0, "Titel");
  g.GridLeeren();
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cell(2, 0), "Titel");
  EXPECT_EQ(g.Objekt(1), nullptr);
  EXPECT_EQ(g.RowHeight(1), 0);
  EXPECT_EQ(g.FixedRows, 1);
  // The empty row 1 is taken by the first appended row, then rows are added.
  EXPECT_EQ(g.ZeileAnhaengen(), 1);
  g.ObjektSetzen(1, nullptr);
  EXPECT_EQ(g.ZeileAnhaengen(), 2);
}

}  // namespace
}  // namespace kavro::planner::catalogue
