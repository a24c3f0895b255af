// Marking, mouse and keys of the catalogue grids without a window, over the
// block grid built from small plan tables: click, Shift and Ctrl marking
// that never mixes headings with items, the keys, the Tab chain, headings
// opened once, sorting and stored column widths.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "KatalogFixture.h"
#include "common/Records.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/MarkierEngine.h"
#include "platform/IniFile.h"

namespace kavro::planner::catalogue::test {
namespace {

constexpr int kNr = TabelleBlock.ColNr;
constexpr int kName = TabelleBlock.ColName;
constexpr int kZeit = TabelleBlock.ColZeit;
constexpr int kPlusMinus = TabelleBlock.ColPlusMinus;

Umschalt links() { return {.Links = true}; }
Umschalt rechts() { return {.Rechts = true}; }
Umschalt shiftLinks() { return {.Shift = true, .Links = true}; }
Umschalt ctrlLinks() { return {.Ctrl = true, .Links = true}; }

// Blocks "A" (picture, clip, picture) and "B" (two clips) open, "C" (one
// clip) closed, "Leer" without items, after the player's autostart block.
class MarkierTest : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    exchange::Plan().bPlanOffen = true;
    Inhalt(1, "Bild", 75, 768, true);
    Inhalt(2, "Clip", 250);
    a = Block("A");
    Eintrag(a, 1, 1, 75);
    Eintrag(a, 2, 2, 250);
    Eintrag(a, 1, 3, 100);
    b = Block("B");
    Eintrag(b, 2, 1, 250);
    Eintrag(b, 2, 2, 250);
    c = Block("C");
    Eintrag(c, 2, 1, 250);
    leer = Block("Leer");
    katalog->Blockzustand = {{a, false, true}, {b, false, true}};
    katalog->BlockLaden();
    engine = std::make_unique<MarkierEngine>(*katalog);
    engine->Aktionen.EditorZeigen = [this](const EditorPlatz& p) { editoren.push_back(p); };
    engine->Aktionen.DateiDialog = [this](std::int32_t datenID, bool ausBlock, std::int32_t datenBlockID) {
      dialoge.push_back({datenID, ausBlock ? 1 : 0, datenBlockID});
    };
    engine->Aktionen.EditorBestaetigen = [this](GridArt) { ++bestaetigt; };
    zeilenBenennen();
  }

  // "A" is the heading of block A, "A2" its second item.
  void zeilenBenennen() {
    zeilen.clear();
    const KatalogGrid& g = grid();
    std::map<std::int32_t, std::string> namen{{a, "A"}, {b, "B"}, {c, "C"}, {leer, "Leer"}};
    std::string kopf;
    int n = 0;
    for (int r = 1; r < g.RowCount(); ++r) {
      const common::TTabObjekt* o = g.Objekt(r);
      if (!o) continue;
      if (o->block) {
        kopf = namen.count(o->blockid) ? namen[o->blockid] : "Auto";
        n = 0;
        zeilen[kopf] = r;
      } else {
        zeilen[kopf + std::to_string(++n)] = r;
      }
    }
  }
  KatalogGrid& grid() { return katalog->grdBlock; }
  int z(const std::string& name) {
    const auto it = zeilen.find(name);
    EXPECT_NE(it, zeilen.end()) << name;
    return it == zeilen.end() ? -1 : it->second;
  }
  // A click without moving: mouse-down and mouse-up at one point.
  void klick(const std::string& zeile, Umschalt s, int spalte = kNr) {
    const int r = zeile == "Titel" ? 0 : z(zeile);
    engine->MausRunter(GridArt::Block, s, 40, r * 18, spalte, r);
    engine->MausHoch(GridArt::Block, 40, r * 18, spalte, r);
  }
  void taste(int t, bool shift) {
    engine->TasteRunter(GridArt::Block, t, {});
    engine->TasteHoch(GridArt::Block, t, shift ? Umschalt{.Shift = true} : Umschalt{});
  }
  std::vector<std::string> markiert() {
    std::vector<std::string> aus;
    for (const auto& [name, r] : zeilen)
      if (const common::TTabObjekt* o = grid().Objekt(r); o && o->Markiert) aus.push_back(name);
    std::sort(aus.begin(), aus.end());
    return aus;
  }

  std::int32_t a = 0, b = 0, c = 0, leer = 0;
  std::unique_ptr<MarkierEngine> engine;
  std::map<std::string, int> zeilen;
  std::vector<EditorPlatz> editoren;
  std::vector<std::array<std::int32_t, 3>> dialoge;
  int bestaetigt = 0;
};

TEST_F(MarkierTest, KlicksMarkierenOhneKoepfeUndPostenZuMischen) {
  struct Klick {
    const char* zeile;
    Umschalt s;
  };
  const struct {
    const char* name;
    std::vector<Klick> klicks;
    std::vector<std::string> markiert;
  } faelle[] = {
      {"click", {{"A1", links()}}, {"A1"}},
      {"ctrl adds", {{"A1", links()}, {"A3", ctrlLinks()}}, {"A1", "A3"}},
      {"ctrl removes", {{"A1", links()}, {"A3", ctrlLinks()}, {"A3", ctrlLinks()}}, {"A1"}},
      {"shift into another block marks items only", {{"A2", links()}, {"B1", shiftLinks()}},
       {"A2", "A3", "B1"}},
      {"shift back up", {{"B2", links()}, {"A3", shiftLinks()}}, {"A3", "B1", "B2"}},
      {"shift over headings", {{"A", links()}, {"Leer", shiftLinks()}}, {"A", "B", "C", "Leer"}},
      {"ctrl on a heading keeps items", {{"A1", links()}, {"B", ctrlLinks()}}, {"A1"}},
      {"right click on a marked row keeps it", {{"A1", links()}, {"A2", ctrlLinks()}, {"A1", rechts()}},
       {"A1", "A2"}},
      {"right click on an unmarked row", {{"A1", links()}, {"A2", ctrlLinks()}, {"B1", rechts()}}, {"B1"}},
      {"left click on a marked row marks it alone", {{"A1", links()}, {"A2", ctrlLinks()}, {"A2", links()}},
       {"A2"}},
      {"title row unmarks", {{"A1", links()}, {"A2", ctrlLinks()}, {"Titel", links()}}, {}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    engine->MarkierungenAufheben(GridArt::Block, 0, 0);
    for (const Klick& k : f.klicks) klick(k.zeile, k.s);
    EXPECT_EQ(markiert(), f.markiert);
  }
}

// A click into the open time editor of a row marks that row again: a plain
// click alone, Shift from the anchor, Ctrl adding; the row becomes current.
TEST_F(MarkierTest, KlickInDenZeiteditorMarkiertSeineZeile) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, Umschalt>> vorher;
    Umschalt klick;
    std::vector<std::string> markiert;
  } faelle[] = {
      {"plain left click", {{"A1", links()}, {"B1", ctrlLinks()}}, links(), {"A3"}},
      {"plain right click", {{"A1", links()}, {"B1", ctrlLinks()}}, rechts(), {"A3"}},
      {"shift from the anchor", {{"A1", links()}}, Umschalt{.Shift = true, .Links = true}, {"A1", "A2", "A3"}},
      {"ctrl keeps the others", {{"B1", links()}}, ctrlLinks(), {"A3", "B1"}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    engine->MarkierungenAufheben(GridArt::Block, 0, 0);
    for (const auto& [zeile, s] : f.vorher) klick(zeile, s);
    grid().Row = z("B2");
    engine->ZeitEditorGeklickt(GridArt::Block, z("A3"), f.klick);
    EXPECT_EQ(markiert(), f.markiert);
    EXPECT_EQ(grid().Row, z("A3"));
    EXPECT_EQ(engine->blockselekt.row, z("A3"));
  }
  // A row without object (past the rows) changes nothing.
  klick("A1", links());
  engine->ZeitEditorGeklickt(GridArt::Block, grid().RowCount() + 3, links());
  EXPECT_EQ(markiert(), std::vector<std::string>{"A1"});
}

TEST_F(MarkierTest, MausDownMerktUndKontextMenueNurBeiOffenemPlan) {
  bool menue = true;
  engine->Aktionen.KontextMenue = [&](GridArt, bool an) { menue = an; };
  klick("A2", links());
  EXPECT_TRUE(menue);
  EXPECT_EQ(engine->blockselekt.Schluessel, a);
  EXPECT_EQ(engine->blockselekt.Anker, z("A2"));
  EXPECT_FALSE(engine->blockselekt.Art);
  EXPECT_EQ(hauptfenster->protokoll.von("LetztesGridSetzen"), std::vector<std::string>{"LetztesGridSetzen(grdBlock)"});

  exchange::Plan().bPlanOffen = false;
  klick("B1", links());
  EXPECT_FALSE(menue);
  // The mouse-down still marked the row alone; the mouse-up stopped early.
  EXPECT_EQ(markiert(), std::vector<std::string>{"B1"});
}

TEST_F(MarkierTest, TastenBleibenImBlock) {
  const struct {
    const char* name;
    const char* start;
    std::vector<std::pair<int, bool>> tasten;
    std::vector<std::string> markiert;
    const char* zeile;
  } faelle[] = {
      {"shift down", "A1", {{Taste::Runter, true}, {Taste::Runter, true}}, {"A1", "A2", "A3"}, "A3"},
      {"shift down stops at the block's end", "A2",
       {{Taste::Runter, true}, {Taste::Runter, true}, {Taste::Runter, true}},
       {"A2", "A3"}, "A3"},
      {"shift up", "A3", {{Taste::Hoch, true}}, {"A2", "A3"}, "A2"},
      {"shift end takes the block's last item", "A1", {{Taste::Ende, true}}, {"A1", "A2", "A3"}, "A3"},
      {"down moves the marking", "A1", {{Taste::Runter, false}}, {"A2"}, "A2"},
      {"down into the next heading", "A3", {{Taste::Runter, false}}, {"B"}, "B"},
      {"home", "B2", {{Taste::Pos1, false}}, {"Auto"}, "Auto"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    klick(f.start, links());
    grid().Row = z(f.start);
    for (const auto& [t, shift] : f.tasten) taste(t, shift);
    EXPECT_EQ(markiert(), f.markiert);
    EXPECT_EQ(grid().Row, z(f.zeile));
    EXPECT_TRUE(engine->blockselekt.AllesMarkiert);
  }
}

TEST_F(MarkierTest, TabFolgtNameZeitNaechsterName) {
  grid().Row = z("A1");
  // From a picture's name to its time.
  EXPECT_EQ(engine->Tab(GridArt::Block, EditorArt::Name), MarkierEngine::TabZiel::ZeitEditor);
  ASSERT_EQ(editoren.size(), 1u);
  EXPECT_EQ(editoren[0].welcher, EditorArt::Zeit);
  EXPECT_EQ(editoren[0].zeile, z("A1"));
  EXPECT_EQ(editoren[0].spalte, kZeit);
  EXPECT_EQ(editoren[0].frames, 75);
  // From the time to the next row's name, which is marked alone.
  EXPECT_EQ(engine->Tab(GridArt::Block, EditorArt::Zeit), MarkierEngine::TabZiel::NameEditor);
  ASSERT_EQ(editoren.size(), 2u);
  EXPECT_EQ(editoren[1].welcher, EditorArt::Name);
  EXPECT_EQ(editoren[1].zeile, z("A2"));
  EXPECT_EQ(editoren[1].text, "Clip");
  EXPECT_EQ(markiert(), std::vector<std::string>{"A2"});
  // A clip has no time editor: its name goes on to the next name.
  EXPECT_EQ(engine->Tab(GridArt::Block, EditorArt::Name), MarkierEngine::TabZiel::NameEditor);
  EXPECT_EQ(editoren.back().zeile, z("A3"));
  EXPECT_EQ(bestaetigt, 3);  // every Tab commits the edit first
  // Beyond the last row the key does nothing more.
  grid().Row = grid().RowCount() - 1;
  const std::size_t vorher = editoren.size();
  EXPECT_EQ(engine->Tab(GridArt::Block, EditorArt::Name), MarkierEngine::TabZiel::Keins);
  EXPECT_EQ(editoren.size(), vorher);
}

TEST_F(MarkierTest, KopfBautZeilenEinmalUndBleibtOffen) {
  const int kopf = z("C");
  const int zeilenVorher = grid().RowCount();
  ASSERT_TRUE(grid().Objekt(kopf)->Plus);
  // A click elsewhere on the heading only marks it.
  klick("C", links(), kName);
  EXPECT_TRUE(grid().Objekt(kopf)->Plus);
  EXPECT_EQ(markiert(), std::vector<std::string>{"C"});
  // The plus/minus cell opens it and builds its row.
  klick("C", links(), kPlusMinus);
  EXPECT_TRUE(grid().Objekt(kopf)->Minus);
  ASSERT_EQ(grid().RowCount(), zeilenVorher + 1);
  EXPECT_EQ(grid().Objekt(kopf + 1)->blockid, c);
  EXPECT_GT(grid().RowHeight(kopf + 1), 0);
  EXPECT_EQ(common::Zustand().iniBenutzer->readInteger("BlockForm", "LastBlock_3", 0), c);
  // Closing hides the row, opening again builds nothing new.
  klick("C", links(), kPlusMinus);
  EXPECT_TRUE(grid().Objekt(kopf)->Plus);
  EXPECT_LT(grid().RowHeight(kopf + 1), 0);
  klick("C", links(), kPlusMinus);
  EXPECT_EQ(grid().RowCount(), zeilenVorher + 1);
  EXPECT_GT(grid().RowHeight(kopf + 1), 0);
  // A rebuild keeps it open.
  katalog->BlockLaden();
  EXPECT_TRUE(grid().Objekt(katalog->KopfzeileSuchen(c, true))->Minus);
  // An empty heading stays empty.
  klick("Leer", links(), kPlusMinus);
  const common::TTabObjekt* o = grid().Objekt(katalog->KopfzeileSuchen(leer, true));
  EXPECT_FALSE(o->Plus || o->Minus);
}

TEST_F(MarkierTest, DoppelklickAufNamenOeffnetDenDialogNichtDenEditor) {
  const int r = z("A2");
  engine->MausRunter(GridArt::Block, links(), 50, 60, kName, r);
  engine->MausHoch(GridArt::Block, 50, 60, kName, r);
  grid().Row = r;
  grid().Col = kName;
  engine->Doppelklick(GridArt::Block);
  // The mouse-down after the double click is swallowed.
  engine->MausRunter(GridArt::Block, links(), 50, 60, kName, r);
  engine->MausHoch(GridArt::Block, 50, 60, kName, r);
  ASSERT_EQ(dialoge.size(), 1u);
  EXPECT_EQ(dialoge[0][0], 2);
  EXPECT_EQ(dialoge[0][1], 1);
  EXPECT_EQ(dialoge[0][2], grid().Objekt(r)->id);
  EXPECT_TRUE(editoren.empty());
  EXPECT_FALSE(engine->NaechsterKlickIgnorieren);
  // Activating the name without a double click opens the name editor.
  engine->blockselekt.Anker = r;
  engine->ZeileAktivieren(GridArt::Block);
  ASSERT_EQ(editoren.size(), 1u);
  EXPECT_EQ(editoren[0].welcher, EditorArt::Name);
  // Write-protected: no editor.
  common::Zustand().oKavro.Schreibschutz = true;
  engine->ZeileAktivieren(GridArt::Block);
  EXPECT_EQ(editoren.size(), 1u);
}

TEST_F(MarkierTest, TitelKlickSortiertUndSpeichertBreiten) {
  const auto reihenfolge = [&] {
    std::vector<std::string> namen;
    for (int r = 1; r < grid().RowCount(); ++r)
      if (const common::TTabObjekt* o = grid().Objekt(r); o && o->block && o->Player == 0) namen.push_back(o->Name);
    return namen;
  };
  const std::vector<std::string> auf{"A", "B", "C", "Leer"};
  const std::vector<std::string> ab{"Leer", "C", "B", "A"};
  ASSERT_EQ(reihenfolge(), auf);
  klick("Titel", links(), kName);
  EXPECT_EQ(reihenfolge(), ab);
  klick("Titel", links(), kName);
  EXPECT_EQ(reihenfolge(), auf);
  // A mouse-up elsewhere than the mouse-down does not sort.
  engine->MausRunter(GridArt::Block, links(), 40, 0, kName, 0);
  engine->MausHoch(GridArt::Block, 90, 0, kName, 0);
  EXPECT_EQ(reihenfolge(), auf);
  // Every width went to [Anzeige] under the ticked view.
  grid().ColWidths[kName] = 321;
  hauptfenster->ansicht = 'R';
  klick("Titel", links(), kNr);
  platform::IniFile& ini = *common::Zustand().iniBenutzer;
  EXPECT_EQ(ini.readInteger("Anzeige", "Breite_R_PanelKatalogBlock_2", 0), 321);
  for (int c = 0; c < grid().ColCount(); ++c)
    EXPECT_TRUE(ini.valueExists("Anzeige", "Breite_R_PanelKatalogBlock_" + std::to_string(c))) << c;
  // Without a plan nothing sorts.
  exchange::Plan().bPlanOffen = false;
  klick("Titel", links(), kName);
  EXPECT_EQ(reihenfolge(), auf);
}

TEST_F(MarkierTest, AllesMarkierenUndGridSelektieren) {
  grid().Row = z("A2");
  engine->AllesMarkieren(GridArt::Block);
  EXPECT_EQ(markiert(), (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(grid().Row, z("A1"));
  klick("Leer", links());
  grid().Row = z("Leer");
  engine->AllesMarkieren(GridArt::Block);
  EXPECT_EQ(markiert(), std::vector<std::string>{"Leer"});

  // The week plan selects block B's heading: it closes (it was open).
  engine->blockselekt.Schluessel = b;
  engine->GridSelektieren();
  EXPECT_EQ(grid().Row, z("B"));
  EXPECT_TRUE(grid().Objekt(z("B"))->Plus);
  EXPECT_FALSE(grid().Objekt(z("Leer"))->Markiert);
}

TEST_F(MarkierTest, ZustandEntfernenUndSichtbarMachen) {
  katalog->Verzeichniszustand = {{b, true, false}};
  engine->ZustandEntfernen(b, true, false);
  for (const RZustand& zu : katalog->Blockzustand) EXPECT_NE(zu.ID, b);
  EXPECT_EQ(katalog->Verzeichniszustand.size(), 1u);
  engine->ZustandEntfernen(b, false, true);
  EXPECT_TRUE(katalog->Verzeichniszustand.empty());

  // Three rows of 19 pixels fit below the title row (counted twice).
  const int hoehe = 2 * grid().RowHeight(0) + 3 * 19;
  grid().TopRow = 1;
  engine->ZeileSichtbarMachen(GridArt::Block, z("B1"), hoehe);
  EXPECT_EQ(grid().TopRow, z("B1"));
  engine->ZeileSichtbarMachen(GridArt::Block, z("A1"), hoehe);
  EXPECT_EQ(grid().TopRow, z("A1"));  // above the top row
  const int letzte = grid().RowCount() - 1;
  engine->ZeileSichtbarMachen(GridArt::Block, letzte, hoehe);
  EXPECT_LE(grid().TopRow, letzte);
  EXPECT_GE(grid().TopRow, letzte - 2);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
