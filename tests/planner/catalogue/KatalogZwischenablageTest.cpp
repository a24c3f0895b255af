// The catalogue clipboard over the table fixtures: what a copy or cut of
// either grid takes, that the last operation replaces the earlier one, and
// pastes into blocks and folders (a cut moves once), plus the copy or move
// after a right-button drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "KatalogFixture.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "exchange/PlanZustand.h"
#include "exchange/ZwischenablageGlobal.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "planner/catalogue/KatalogZwischenablage.h"
#include "planner/catalogue/MarkierEngine.h"

namespace kavro::planner::catalogue::test {
namespace {

using common::Filter;

// Blocks "Alpha" (clips 1, 2) and "Beta" (clip 3), open; folders "Promo"
// (clips 1, 4) and "Archiv" (clip 3), open.
class Zwischenablage : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    // The files, entries and links are stored before the catalogue loads its two grids, and the
    // open states are set before each load, because the tests look up item rows below the
    // headings.
    for (std::int32_t d : {1, 2, 3, 4}) Inhalt(d, "Clip " + std::to_string(d), 100 * d);
    alpha = Block("Alpha");
    Eintrag(alpha, 1, 1, 100);
    Eintrag(alpha, 2, 2, 200);
    beta = Block("Beta");
    Eintrag(beta, 3, 1, 300);
    promo = Ordner("Promo");
    archiv = Ordner("Archiv");
    Link(1, promo);
    Link(4, promo);
    Link(3, archiv);
    katalog->Blockzustand = {{alpha, false, true}, {beta, false, true}};
    katalog->BlockLaden();
    katalog->Verzeichniszustand = {{archiv, false, true}, {promo, false, true}};
    katalog->DateiKatalogLaden();
    exchange::Plan().reset();
    // Set after the reset, so that the reset cannot drop the player number again.
    exchange::Plan().PlayerNummern = {1};
    // Each helper is built from those before it: the folder part needs marking and removal, the
    // clipboard needs the folder part. A change of this order would dereference a pointer that is
    // still empty.
    markierung = std::make_unique<MarkierEngine>(*katalog);
    entfernen = std::make_unique<KatalogEntfernen>(*katalog, *markierung, box);
    ordner = std::make_unique<KatalogOrdner>(*katalog, *markierung, *entfernen, box);
    ablage = std::make_unique<KatalogZwischenablage>(*katalog, *ordner);
  }
  KatalogGrid& Grid(GridArt a) { return a == GridArt::Block ? katalog->grdBlock : katalog->grdGrafik; }
  int Kopf(GridArt a, std::int32_t id) { return katalog->KopfzeileSuchen(id, a == GridArt::Block); }
  // Gives the first row below the heading that holds this file, or 0 if the heading or the file is
  // not there. Row 0 can serve as "not found" because the search starts below a heading in row 1
  // or later.
  int Zeile(GridArt a, std::int32_t kopfID, std::int32_t datenID) {
    KatalogGrid& g = Grid(a);
    const int kopf = Kopf(a, kopfID);
    for (int r = kopf + 1; kopf > 0 && r < g.RowCount(); ++r) {
      const auto* o = g.Objekt(r);
      // The next heading or a row without object ends the group; without this stop, a file of the
      // following block or folder would be found here.
      if (!o || o->block) break;
      if (o->DatenID == datenID) return r;
    }
    return 0;
  }
  // Makes the given rows the only marked ones. A row of 0, the "not found" of Zeile, fails the
  // test here instead of marking row 0. ASSERT_GT leaves just this helper, so the calling test
  // still runs on.
  void Markieren(GridArt a, std::initializer_list<int> zeilen) {
    KatalogGrid& g = Grid(a);
    for (int r = 1; r < g.RowCount(); ++r)
      if (auto* o = g.Objekt(r)) o->Markiert = false;
    for (int r : zeilen) {
      ASSERT_GT(r, 0);
      g.Objekt(r)->Markiert = true;
    }
  }
  std::vector<std::int32_t> Inhalte(const std::vector<InBlockEintrag>& l) {
    std::vector<std::int32_t> v;
    for (const auto& e : l) v.push_back(e.DatenID);
    return v;
  }
  // The block's DatenIDs by row number.
  std::vector<std::int32_t> Reihen(std::int32_t block) {
    // Reads the stored entries anew and not the grid, so the tests check what a paste has saved.
    common::cDatenBlock z;
    z.SetFilter(Filter::gleich("BlockID", block));
    z.AlleLaden();
    std::vector<std::pair<std::int32_t, std::int32_t>> r;
    for (const auto& e : z.DatenBlockAlle) r.emplace_back(e->Zeile, e->DatenID);
    // Pairs compare by row number first, so the result follows the block's order whatever order
    // the table delivers; the DatenID decides only between equal row numbers.
    std::sort(r.begin(), r.end());
    std::vector<std::int32_t> v;
    for (const auto& [zeile, d] : r) v.push_back(d);
    return v;
  }
  // Returns a set, since for a folder it matters only which files are linked, not in what order.
  std::set<std::int32_t> Links(std::int32_t ordnerID) {
    common::cDatenVerzeichnis c;
    c.SetFilter(Filter::gleich("VerzeichnisID", ordnerID));
    c.GetDatenVerzeichnis();
    std::set<std::int32_t> s;
    for (const auto& l : c.Verknuepfungen) s.insert(l->DatenID);
    return s;
  }

  std::int32_t alpha = 0, beta = 0, promo = 0, archiv = 0;
  // Members are destroyed in reverse order, so the clipboard, folder, removal and marking helpers
  // are gone before the box that two of them were given.
  LoeschBox box;
  std::unique_ptr<MarkierEngine> markierung;
  std::unique_ptr<KatalogEntfernen> entfernen;
  std::unique_ptr<KatalogOrdner> ordner;
  std::unique_ptr<KatalogZwischenablage> ablage;
};

TEST_F(Zwischenablage, WasKopierenUndAusschneidenNehmen) {
  const auto B = GridArt::Block;
  struct Fall {
    const char* was;
    std::vector<int> markiert;
    std::vector<std::int32_t> erwartet;
  };
  // The row numbers are looked up once, before the loop, which works because copying does not move
  // rows. A marked heading stands for the items down to the next heading, even if they are
  // unmarked themselves: alpha's heading gives 1 and 2, and beta's 3 joins only through its own
  // mark or heading.
  const std::vector<Fall> faelle = {
      {"one item", {Zeile(B, alpha, 2)}, {2}},
      {"a heading brings its items", {Kopf(B, alpha)}, {1, 2}},
      {"the next heading ends it", {Kopf(B, alpha), Zeile(B, beta, 3)}, {1, 2, 3}},
      {"items of two blocks", {Zeile(B, alpha, 1), Zeile(B, beta, 3)}, {1, 3}},
      {"two headings", {Kopf(B, alpha), Kopf(B, beta)}, {1, 2, 3}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    KatalogGrid& g = Grid(B);
    for (int r = 1; r < g.RowCount(); ++r)
      if (auto* o = g.Objekt(r)) o->Markiert = false;
    for (int r : f.markiert) g.Objekt(r)->Markiert = true;
    ablage->DateienInZwischenablage(false, B);
    EXPECT_EQ(Inhalte(katalog->Zwischenablage), f.erwartet);
    // A plain copy leaves the list of cut block entries empty; a filled list is what makes a later
    // paste remove the source.
    EXPECT_TRUE(ablage->ZwischenablageAusBlock.empty());
    EXPECT_EQ(exchange::ZwischenablageGlobal().size(), f.erwartet.size());
  }
  // An entry carries its source row, display time and file number.
  Markieren(B, {Zeile(B, alpha, 2)});
  ablage->DateienInZwischenablage(false, B);
  const InBlockEintrag& e = katalog->Zwischenablage.at(0);
  EXPECT_EQ(e.QuellID, alpha);
  EXPECT_NE(e.QuellDatenBlockID, 0);
  EXPECT_EQ(e.Zeit, 200);
  EXPECT_EQ(e.Name, "Clip 2");
  const common::DatenArray& gl = exchange::ZwischenablageGlobal().at(0);
  EXPECT_EQ(gl.Nr, 2);
  EXPECT_EQ(gl.BlockID, alpha);
  // The program-wide clipboard names the same source entry as the catalogue's own, so the two have
  // to be filled together.
  EXPECT_EQ(gl.DatenBlockID, e.QuellDatenBlockID);
}

TEST_F(Zwischenablage, KopieDannAusschnittLaesstNurDenAusschnitt) {
  Markieren(GridArt::Block, {Kopf(GridArt::Block, alpha)});
  ablage->DateienInZwischenablage(false, GridArt::Block);
  Markieren(GridArt::Datei, {Zeile(GridArt::Datei, archiv, 3)});
  // The copy had left files 1 and 2. The cut from the other grid replaces them in both clipboards,
  // leaving one entry, and notes file 3 in the folder's cut list only.
  ablage->DateienInZwischenablage(true, GridArt::Datei);
  EXPECT_EQ(Inhalte(katalog->Zwischenablage), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(Inhalte(ablage->ZwischenablageAusVerzeichnis), (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(ablage->ZwischenablageAusBlock.empty());
  EXPECT_EQ(exchange::ZwischenablageGlobal().size(), 1u);
}

TEST_F(Zwischenablage, AusgeschnittenerKopfWirdVerschoben) {
  const auto B = GridArt::Block;
  Markieren(B, {Kopf(B, alpha)});
  ablage->DateienInZwischenablage(true, B);
  // Pasting on a heading inserts at the top of the block, so 1 and 2 land before beta's 3 in their
  // old order.
  ablage->InBlockEinfuegen(Kopf(B, beta));
  EXPECT_EQ(Reihen(beta), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(Reihen(alpha).empty());
  EXPECT_TRUE(ablage->ZwischenablageAusBlock.empty());
  // A second paste copies.
  ablage->InBlockEinfuegen(Zeile(B, beta, 3));
  EXPECT_EQ(Reihen(beta), (std::vector<std::int32_t>{1, 2, 3, 1, 2}));
}

TEST_F(Zwischenablage, KopieNachEinerZeileBleibtImQuellblock) {
  const auto B = GridArt::Block;
  Markieren(B, {Zeile(B, beta, 3)});
  ablage->DateienInZwischenablage(false, B);
  // An item row as target inserts directly behind it, so alpha's 1, 2 becomes 1, 3, 2 and file 2
  // moves down one row.
  ablage->InBlockEinfuegen(Zeile(B, alpha, 1));
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{1, 3, 2}));
  EXPECT_EQ(Reihen(beta), (std::vector<std::int32_t>{3}));
  // Nothing on a row without object or with an empty clipboard.
  katalog->Zwischenablage.clear();
  ablage->InBlockEinfuegen(Kopf(B, beta));
  EXPECT_EQ(Reihen(beta), (std::vector<std::int32_t>{3}));
}

TEST_F(Zwischenablage, OrdnerAusschnittVerschiebtEinmal) {
  const auto D = GridArt::Datei;
  Markieren(D, {Zeile(D, promo, 4)});
  ablage->DateienInZwischenablage(true, D);
  ablage->InVerzeichnisEinfuegen(Kopf(D, archiv));
  EXPECT_EQ(Links(archiv), (std::set<std::int32_t>{3, 4}));
  EXPECT_EQ(Links(promo), (std::set<std::int32_t>{1}));
  EXPECT_TRUE(ablage->ZwischenablageAusVerzeichnis.empty());
  // The grid follows the tables without a reload by the test: 0 means that the row is gone from
  // the source folder, and the next check finds it under the target.
  EXPECT_EQ(Zeile(D, promo, 4), 0);
  EXPECT_GT(Zeile(D, archiv, 4), 0);
  // Items from a block pasted into a folder are linked, the block keeps them.
  Markieren(GridArt::Block, {Kopf(GridArt::Block, alpha)});
  ablage->DateienInZwischenablage(true, GridArt::Block);
  // The target is an item row this time, and the files go to the folder that holds it. Archiv had
  // 3 and 4 and gains 1 and 2.
  ablage->InVerzeichnisEinfuegen(Zeile(D, archiv, 3));
  EXPECT_EQ(Links(archiv), (std::set<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(Zwischenablage, NachRechtsZiehenKopierenOderVerschieben) {
  const auto B = GridArt::Block;
  Markieren(B, {Zeile(B, alpha, 2)});
  // No clipboard call comes first: the marked rows themselves are taken. The false asks for a
  // copy, and the heading as target puts file 2 before beta's 3.
  ablage->NachZiehenSpeichern(Kopf(B, beta), false, alpha);
  EXPECT_EQ(Reihen(beta), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{1, 2}));
  Markieren(B, {Zeile(B, alpha, 1)});
  // The true asks for a move: file 1 goes behind 3 in beta and leaves alpha, which keeps only file
  // 2.
  ablage->NachZiehenSpeichern(Zeile(B, beta, 3), true, alpha);
  EXPECT_EQ(Reihen(beta), (std::vector<std::int32_t>{2, 3, 1}));
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{2}));
  // The headings show their number of items in brackets, and both must be renewed after a move:
  // alpha falls from 2 to 1, and beta has grown from 1 to 3 over the two drags.
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColNr, Kopf(B, alpha)), "(1)");
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColNr, Kopf(B, beta)), "(3)");
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
