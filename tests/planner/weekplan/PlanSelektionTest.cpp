// Marking plan entries in day grids built from a hand-made week: runs over
// midnight and column 8, chains, playing rows, the rubber band, the order
// for a paste and the count in the status bar.
#include "planner/weekplan/PlanSelektion.h"

#include <gtest/gtest.h>

#include <map>

#include "common/texts/Sprache.h"
#include "planner/weekplan/WochenplanFixture.h"
#include "PlanHaken.h"

namespace kavro::test {
namespace {

using namespace planner::weekplan;

class PlanSelektionTest : public ::testing::Test {
 protected:
  void SetUp() override { texts::SprachOffsetSetzen(0); }

  // The model's grids built from the plan; the selection over them.
  void Bauen() {
    WochenplanQuellen q;
    q.Darf = [this] { return true; };
    q.Eingaben = [this] { return plan.e; };
    modell = std::make_unique<Wochenplan>(q);
    modell->WochenplanLaden(true, 0);
    modell->GridNeuzeichnen = [this](int g) { ++neugezeichnet[g]; };
    PlanSelektionQuellen s;
    s.Status = [this](int panel, const std::string& text) { status[panel] = text; };
    s.LaufendeID = [this] { return laufend; };
    s.ManuelleID = [] { return 0; };
    s.HeuteTag = [] { return 3; };
    sel = std::make_unique<PlanSelektion>(*modell, s);
  }
  std::shared_ptr<TagesGrid> Grid(int c) { return modell->Grids.at(static_cast<std::size_t>(c - 1)); }
  // The cells of entry id in column c.
  std::vector<TabellenObjekt> Zellen(std::int32_t id, int c) {
    std::vector<TabellenObjekt> r;
    for (const GridZeile& z : Grid(c)->Zeilen)
      if (z.Objekt && z.Objekt->ID == id) r.push_back(z.Objekt);
    return r;
  }
  TabellenObjekt Zelle(std::int32_t id, int c) {
    const auto z = Zellen(id, c);
    if (z.empty()) {
      ADD_FAILURE() << "no cell of " << id << " in column " << c;
      return std::make_shared<TTabellenObject>();
    }
    return z.front();
  }
  int Zeile(std::int32_t id, int c) { return Zelle(id, c)->iGridZeile; }
  void Klick(std::int32_t id, int c, bool kette = false, bool an = true) {
    sel->BlockSelektieren(id, Grid(c), kette, an, Zelle(id, c));
  }
  std::vector<std::int32_t> Liste() const {
    std::vector<std::int32_t> r;
    for (const auto& o : modell->SelektierteObjekte) r.push_back(o->ID);
    return r;
  }

  kavro::test::PlanHaken haken;  // a fresh build clears the main window's undo stack
  WochenplanPlan plan;
  std::unique_ptr<Wochenplan> modell;
  std::unique_ptr<PlanSelektion> sel;
  std::map<int, std::string> status;
  std::map<int, int> neugezeichnet;
  std::int32_t laufend = 0;
};

// A block from Thursday 23:00 that lasts 26 hours shows on Thursday,
// Friday and Saturday; one from Tuesday 23:00 runs into column 8 (today,
// Wednesday, a week ahead). One click on any of their rows marks them all.
TEST_F(PlanSelektionTest, UeberMitternachtInDreiGridsUndSpalte8) {
  plan.Block(1, "Lang", Std(26));
  plan.Eintrag(10, 4, Std(23), 1);
  plan.Block(2, "Nacht", Std(2));
  plan.Eintrag(11, 2, Std(23), 2);
  plan.Block(3, "Kurz", Std(1));
  plan.Eintrag(12, 7, Std(12), 3);
  Bauen();
  struct Fall {
    std::int32_t id;
    std::vector<int> spalten;
  };
  for (const Fall& f : {Fall{10, {4, 5, 6}}, Fall{11, {2, 8}}}) {
    for (int c : f.spalten) ASSERT_FALSE(Zellen(f.id, c).empty()) << "column " << c;
    for (const int start : {f.spalten.front(), f.spalten.back()}) {
      Klick(f.id, start);
      for (int c : f.spalten) EXPECT_TRUE(Zelle(f.id, c)->bMarkiert) << f.id << " from " << start << " column " << c;
      EXPECT_FALSE(Zelle(12, 7)->bMarkiert);
      EXPECT_EQ(Liste(), std::vector<std::int32_t>{f.id});
      EXPECT_EQ(status[3], "1 Block markiert");
      sel->SelektionAufheben();
      for (int c : f.spalten) EXPECT_FALSE(Zelle(f.id, c)->bMarkiert) << "column " << c;
      EXPECT_TRUE(Liste().empty());
      EXPECT_EQ(status[3], "");
    }
  }
}

// Shift marks the chain in that grid; Ctrl-click with Shift unmarks it.
TEST_F(PlanSelektionTest, KetteUndAbwahl) {
  plan.Block(1, "A", Std(0.5));
  plan.Block(2, "B", Std(0.5));
  plan.Eintrag(10, 2, Std(10), 1);
  plan.Kette(11, 10, 1, 2);
  plan.Kette(12, 10, 2, 1);
  plan.Eintrag(13, 2, Std(14), 2);
  Bauen();
  Klick(10, 2, true);
  EXPECT_EQ(Liste(), (std::vector<std::int32_t>{10, 11, 12}));
  EXPECT_FALSE(Zelle(13, 2)->bMarkiert);
  EXPECT_EQ(status[3], "3 Blöcke markiert");
  Klick(11, 2, false, false);
  EXPECT_EQ(Liste(), (std::vector<std::int32_t>{10, 12}));
  Klick(10, 2, true, false);
  EXPECT_TRUE(Liste().empty());
  for (std::int32_t id : {10, 11, 12}) EXPECT_FALSE(Zelle(id, 2)->bMarkiert);
}

// The rows of the playing block are never marked, by click or band.
TEST_F(PlanSelektionTest, LaufendeZeileWirdNieMarkiert) {
  plan.Block(1, "A", Std(1));
  plan.Eintrag(10, 2, Std(8), 1);
  plan.Eintrag(11, 2, Std(9), 1);
  plan.Eintrag(12, 2, Std(10), 1);
  Bauen();
  Zelle(10, 2)->bLaeuft = true;
  laufend = 12;
  Klick(10, 2);
  EXPECT_FALSE(Zelle(10, 2)->bMarkiert);
  sel->RahmenBeginnen();
  sel->RahmenZiehen(Grid(2), 0, static_cast<int>(Grid(2)->Zeilen.size()) - 1);
  EXPECT_EQ(Liste(), std::vector<std::int32_t>{11});
  EXPECT_FALSE(Zelle(12, 2)->bMarkiert);
}

// Drawn back, the band unmarks only the rows it marked itself.
TEST_F(PlanSelektionTest, RahmenZurueckGibtNurEigeneZeilenFrei) {
  plan.Block(1, "A", Std(1));
  for (int i = 0; i < 4; ++i) plan.Eintrag(10 + i, 2, Std(8 + i), 1);
  Bauen();
  Klick(12, 2);  // marked before the band
  const int r0 = Zeile(10, 2), r1 = Zeile(11, 2), r3 = Zeile(13, 2);
  sel->RahmenBeginnen();
  sel->RahmenZiehen(Grid(2), r0, r3);
  EXPECT_EQ(Liste(), (std::vector<std::int32_t>{12, 10, 11, 13}));
  sel->RahmenZiehen(Grid(2), r0, r1);
  EXPECT_EQ(Liste(), (std::vector<std::int32_t>{12, 10, 11}));
  EXPECT_FALSE(Zelle(13, 2)->bMarkiert);
  sel->RahmenZiehen(Grid(2), r0, r0);
  EXPECT_EQ(Liste(), (std::vector<std::int32_t>{12, 10}));
  EXPECT_TRUE(Zelle(12, 2)->bMarkiert);
  // Drawn forward again, the band takes the row back.
  sel->RahmenZiehen(Grid(2), r0, r3);
  EXPECT_TRUE(Zelle(13, 2)->bMarkiert);
  sel->RahmenBeenden();
  EXPECT_FALSE(sel->RahmenAktiv);
}

TEST_F(PlanSelektionTest, OrdnenFuerDasEinfuegen) {
  plan.Block(1, "A", Std(0.5));
  plan.Eintrag(10, 2, Std(10), 1);
  plan.Kette(11, 10, 1, 1);
  plan.Eintrag(20, 2, Std(12), 1);
  plan.Kette(21, 20, 1, 1);
  Bauen();
  struct Fall {
    std::vector<std::int32_t> vorher, nachher;
  };
  const Fall faelle[] = {
      {{11, 20, 10}, {20, 10, 11}},          // each main entry with its chain
      {{21, 11, 10, 20}, {10, 11, 20, 21}},  // chains follow their heads
      {{21, 10, 11}, {21, 10, 11}},          // 21's head is not marked: as it was
  };
  for (const Fall& f : faelle) {
    modell->SelektierteObjekte.clear();
    for (std::int32_t id : f.vorher) modell->SelektierteObjekte.push_back(Zelle(id, 2));
    sel->SelektionOrdnen();
    EXPECT_EQ(Liste(), f.nachher);
  }
}

TEST_F(PlanSelektionTest, SortierungNachZeit) {
  std::vector<TabellenObjekt> a;
  for (std::int32_t s : {30, 10, 20, 50, 40}) {
    a.push_back(std::make_shared<TTabellenObject>());
    a.back()->iSortierung = s;
  }
  ObjekteNachSortierung(a, 2);
  std::vector<std::int32_t> r;
  for (const auto& o : a) r.push_back(o->iSortierung);
  EXPECT_EQ(r, (std::vector<std::int32_t>{10, 20, 30, 50, 40}));
  ObjekteNachSortierung(a, 4);
  r.clear();
  for (const auto& o : a) r.push_back(o->iSortierung);
  EXPECT_EQ(r, (std::vector<std::int32_t>{10, 20, 30, 40, 50}));
}

}  // namespace
}  // namespace kavro::test
