// Deleting placements on real tables in memory: the chain of a deleted main
// entry stays under its first entry, the days to rebuild are noted, the
// delete command asks (or not), keeps playing entries and takes an undo
// snapshot; the helper line's objects and the instant line that ends a
// manual start.
#include "planner/weekplan/PlanLoeschen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/DatenLog.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/PlanBearbeitungFixture.h"

namespace kavro::test {
namespace {

class PlanLoeschenTest : public PlanBearbeitungTest {
 protected:
  void SetUp() override {
    PlanBearbeitungTest::SetUp();
    LoeschenQuellen q;
    q.KatalogZeile = [this](std::int32_t b) { katalog.push_back(b); };
    q.Verwendungen = [this] { ++verwendungen; };
    q.EinzelnGefragt = [this] { return einzeln; };
    q.UndoAdd = [this] { bearbeitung->Undo.DataSetUndoAdd(); };
    q.Status = [this](int panel, const std::string& t) { status[panel] = t; };
    q.HeuteTag = [] { return 3; };
    q.Verbinden = [this] {
      ++verbindungen;
      return false;
    };
    loeschen = std::make_unique<PlanLoeschen>(bearbeitung->Selektion, q);
  }
  void TearDown() override {
    texts::EinstellungsZugriffSetzen({});
    loeschen.reset();
    PlanBearbeitungTest::TearDown();
  }
  // [Einstellungen] LoeschenNachfragen as the boxes read it.
  void Nachfragen(bool an) {
    texts::EinstellungsZugriffSetzen({[an](std::string_view key, bool standard) {
                                        return key == "LoeschenNachfragen" ? an : standard;
                                      },
                                      [](std::string_view, bool) {}});
  }
  // Marks entry id's cell in column c as a click does.
  TabellenObjekt Markieren(std::int32_t id, int c) {
    const TabellenObjekt o = Zelle(id, c);
    bearbeitung->Selektion.BlockSelektieren(id, modell->Grids.at(static_cast<std::size_t>(c - 1)), false, true, o);
    return o;
  }
  static bool Vorhanden(std::int32_t id) {
    for (const Reihe& r : Eintraege())
      if (r.ID == id) return true;
    return false;
  }

  std::unique_ptr<PlanLoeschen> loeschen;
  std::vector<std::int32_t> katalog;
  int verwendungen = 0;
  int verbindungen = 0;
  bool einzeln = false;
  std::map<int, std::string> status;
};

// The chain stays: the first chained entry takes the deleted main entry's
// day, time, week plan and flags, the second is chained to it; undo brings
// the deleted entry back.
TEST_F(PlanLoeschenTest, DieKetteBleibtUnterIhremErstenEintrag) {
  const std::int32_t a = Block("A", 30), b = Block("B", 10), c = Block("C", 10);
  exchange::test::PlanTabellen::Start s;
  s.block = a;
  s.tag = 2;
  s.zeit = Frames(10, 0);
  s.sender = 1;
  s.zyklus = "110113";  // after the clip, shuffled, repeating, audio track 3
  const std::int32_t ea = tabellen->Eintrag(s);
  Feld(ea, "HauptBlockID", ea);
  const std::int32_t ec = Kette(c, ea, 2);  // written first: the order is by Zeile
  const std::int32_t eb = Kette(b, ea, 1);
  Ansicht() = WochenplanAnsicht{};
  bearbeitung->Undo.UndoZuruecksetzen();

  Nachfragen(false);
  Bauen();
  // Cells of week plan 1 are not built for plan 0: the list is filled by hand.
  auto zelle = std::make_shared<TTabellenObject>();
  zelle->ID = ea;
  zelle->BlockID = a;
  zelle->HauptBlockID = ea;
  zelle->Tag = 2;
  zelle->Text = zelle->Name = "A";
  zelle->bMarkiert = true;
  modell->SelektierteObjekte = {zelle};
  loeschen->popBlockloeschenClick();

  EXPECT_FALSE(Vorhanden(ea));
  common::cBlockZeiten neu;
  neu.LadenID(eb);
  EXPECT_EQ(neu.Tag, 2);
  EXPECT_EQ(neu.Zeit, Frames(10, 0));
  EXPECT_EQ(neu.SenderID, 1);
  EXPECT_EQ(neu.HauptBlockID, 0);
  EXPECT_EQ(neu.Zeile, 0);
  EXPECT_TRUE(neu.StartClipende);
  EXPECT_FALSE(neu.StartBlockende);
  EXPECT_TRUE(neu.Zufall);
  EXPECT_EQ(neu.Wiederholen, -1);
  EXPECT_TRUE(neu.AudioGesetzt);
  EXPECT_EQ(neu.Audiokanal, 3);
  common::cBlockZeiten zweiter;
  zweiter.LadenID(ec);
  EXPECT_EQ(zweiter.HauptBlockID, eb);
  EXPECT_EQ(zweiter.Zeile, 2);
  EXPECT_EQ(zweiter.Tag, 0);
  EXPECT_TRUE(modell->SelektierteObjekte.empty());
  EXPECT_EQ(katalog, std::vector<std::int32_t>{a});
  EXPECT_EQ(verwendungen, 1);
  EXPECT_EQ(verbindungen, 0) << "only a manual start talks to the device";

  ASSERT_TRUE(bearbeitung->Undo.imgUndoClick());
  EXPECT_TRUE(Vorhanden(ea));
  neu.LadenID(eb);
  EXPECT_EQ(neu.HauptBlockID, ea);
  EXPECT_EQ(neu.Zeile, 1);
}

// The days a deletion notes for the rebuild include the entry's own (a
// chained entry's: its main entry's) and those it ran into.
TEST_F(PlanLoeschenTest, DieTageDesGeloeschtenEintrags) {
  const std::int32_t a = Block("A", 30), b = Block("B", 10);
  const std::int32_t dienstag = Haupt(a, 2, Frames(10, 0));
  const std::int32_t kette = Kette(b, dienstag, 1);
  const std::int32_t freitag = Haupt(a, 5, Frames(23, 50));  // runs into Saturday
  const std::int32_t ohneTag = tabellen->Eintrag({.block = a, .tag = 0, .zeit = Frames(8, 0)});
  Bauen();
  struct Fall {
    const char* was;
    std::int32_t id;
    std::vector<std::int32_t> tage;
  };
  const Fall faelle[] = {
      {"a chained entry: its main entry's day", kette, {2}},
      {"a main entry past midnight: its day and the next", freitag, {6, 5}},
      {"a main entry without a day: today", ohneTag, {3}},
  };
  for (const Fall& f : faelle) {
    modell->Liste.clear();
    ASSERT_TRUE(loeschen->BlockzeitLoeschen(f.id)) << f.was;
    EXPECT_FALSE(Vorhanden(f.id)) << f.was;
    // The model notes the days an earlier entry may now run into as well.
    for (const std::int32_t t : f.tage)
      EXPECT_TRUE(std::any_of(modell->Liste.begin(), modell->Liste.end(),
                              [t](const PBlockArray& p) { return p.Tag == t; }))
          << f.was << ": day " << t;
  }
  EXPECT_TRUE(Vorhanden(dienstag));
  EXPECT_FALSE(loeschen->BlockzeitLoeschen(0));
  EXPECT_FALSE(loeschen->BlockzeitLoeschen(9999)) << "an unknown entry";
}

// The question: asked on the marked entries unless switched off, named
// after the entry for the single-entry command; only Yes deletes.
TEST_F(PlanLoeschenTest, NachfrageUndAntworten) {
  const std::int32_t a = Block("A", 10);
  const std::int32_t montag = Haupt(a, 1, Frames(9, 0));
  const std::int32_t dienstag = Haupt(a, 2, Frames(9, 0));
  Bauen();

  Nachfragen(true);
  {
    BoxSkript boxen;
    boxen.antworten({texts::kIdNo});
    Markieren(montag, 1);
    Markieren(dienstag, 2);
    loeschen->popBlockloeschenClick();
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].text, "Sollen die markierten Blöcke wirklich gelöscht werden?");
    EXPECT_EQ(boxen.gefragt[0].caption, "Block löschen");
    EXPECT_TRUE(Vorhanden(montag));
    EXPECT_EQ(modell->SelektierteObjekte.size(), 2u) << "No keeps the marking";
  }
  {
    BoxSkript boxen;
    boxen.antworten({texts::kIdYes});
    einzeln = true;
    bearbeitung->Selektion.SelektionAufheben();
    bearbeitung->Selektion.AktuellesObjekt = Markieren(montag, 1);
    const std::string text = bearbeitung->Selektion.AktuellesObjekt->Text;
    ASSERT_FALSE(text.empty());
    loeschen->popBlockloeschenClick();
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].text, "Soll der Block \"" + text + "\" wirklich gelöscht werden?");
    EXPECT_FALSE(Vorhanden(montag));
    EXPECT_TRUE(Vorhanden(dienstag));
    EXPECT_EQ(status[3], "");
  }
  // Switched off: no question at all.
  Nachfragen(false);
  BoxSkript boxen;
  einzeln = false;
  Markieren(dienstag, 2);
  loeschen->popBlockloeschenClick();
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_FALSE(Vorhanden(dienstag));
  // Nothing marked: nothing asked, nothing done.
  loeschen->popBlockloeschenClick();
  EXPECT_TRUE(boxen.gefragt.empty());
}

// The hover panel shows the entry under the pointer and its menu acts on
// it: it goes exactly when an entry was deleted, and the deleted entry is
// no longer the current one.
TEST_F(PlanLoeschenTest, DasSchwebefensterGehtMitDemGeloeschtenEintrag) {
  struct Fall {
    const char* name;
    int antwort;
    bool spielt;  // the marked entry plays now
    bool versteckt;
  };
  const Fall faelle[] = {{"answered No", texts::kIdNo, false, false},
                         {"answered Yes", texts::kIdYes, false, true},
                         {"only a playing entry", texts::kIdYes, true, false}};
  const std::int32_t a = Block("A", 10);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::int32_t id = Haupt(a, 1, Frames(9, 0));
    Bauen();
    int versteckt = 0;
    LoeschenQuellen q;
    q.HeuteTag = [] { return 3; };
    q.PanBlockVerstecken = [&versteckt] { ++versteckt; };
    loeschen->QuellenSetzen(q);
    Nachfragen(true);
    const TabellenObjekt o = Markieren(id, 1);
    o->bLaeuft = f.spielt;
    bearbeitung->Selektion.AktuellesObjekt = o;
    BoxSkript boxen;
    boxen.antworten({f.antwort, texts::kIdOk});
    loeschen->popBlockloeschenClick();
    EXPECT_EQ(versteckt, f.versteckt ? 1 : 0);
    EXPECT_EQ(Vorhanden(id), !f.versteckt);
    EXPECT_EQ(bearbeitung->Selektion.AktuellesObjekt == nullptr, f.versteckt);
    bearbeitung->Selektion.SelektionAufheben();
  }
}

// A marked entry that plays now is kept with a message while the others
// go; the single-entry command on a playing entry deletes nothing.
TEST_F(PlanLoeschenTest, SpielendeEintraegeBleiben) {
  const std::int32_t a = Block("A", 10), b = Block("B", 10);
  const std::int32_t montag = Haupt(a, 1, Frames(9, 0));
  const std::int32_t laeuft = Haupt(b, 4, Frames(9, 55));
  const std::int32_t freitag = Haupt(a, 5, Frames(9, 0));
  Bauen();
  Nachfragen(false);
  Markieren(montag, 1);
  Markieren(freitag, 5);
  // The entry started playing after it was marked.
  const TabellenObjekt spielt = Zelle(laeuft, 4);
  spielt->bMarkiert = true;
  spielt->bLaeuft = true;
  modell->SelektierteObjekte.insert(modell->SelektierteObjekte.begin() + 1, spielt);

  BoxSkript boxen;
  boxen.antworten({texts::kIdOk});
  loeschen->popBlockloeschenClick();
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, "Der Block \"" + spielt->Name +
                                       "\" kann nicht gelöscht werden!\r\nDieser oder ein zugehöriger Block werden "
                                       "gerade ausgespielt.");
  EXPECT_TRUE(Vorhanden(laeuft));
  EXPECT_FALSE(Vorhanden(montag));
  EXPECT_FALSE(Vorhanden(freitag));

  Nachfragen(true);
  einzeln = true;
  modell->SelektierteObjekte = {spielt};
  bearbeitung->Selektion.AktuellesObjekt = spielt;
  BoxSkript zwei;
  zwei.antworten({texts::kIdYes, texts::kIdOk});
  loeschen->popBlockloeschenClick();
  ASSERT_EQ(zwei.gefragt.size(), 2u);
  EXPECT_EQ(zwei.gefragt[1].text,
            "Der Block kann nicht gelöscht werden!\r\nDieser oder ein zugehöriger Block werden gerade ausgespielt.");
  EXPECT_TRUE(Vorhanden(laeuft));
}

// A manual start whose end cannot reach the device stays in the plan, with
// its copy of the block's items.
TEST_F(PlanLoeschenTest, ManuellerStartOhneVerbindungBleibt) {
  const std::int32_t a = Block("A", 10);
  const std::int32_t manuell = tabellen->Eintrag({.block = a, .tag = 3, .farbe = -20261216});
  tabellen->Posten(-(manuell + 1), 1, 101, 250);
  EXPECT_FALSE(loeschen->BlockzeitLoeschen(manuell));
  EXPECT_EQ(verbindungen, 1);
  EXPECT_TRUE(Vorhanden(manuell));
  common::cDatenBlock kopie;
  kopie.AlleLadenBlockID(-(manuell + 1));
  EXPECT_EQ(kopie.DatenBlockAlle.size(), 1u);
}

TEST(PlanLoeschenTeile, InstantZeileUndHilfslinie) {
  EXPECT_EQ(ManuellerStartEndeZeile(0), "#INSTANT /C\r\n");
  EXPECT_EQ(ManuellerStartEndeZeile(1), "#INSTANT /B\r\n");
  EXPECT_EQ(ManuellerStartEndeZeile(2), "#INSTANT /B\r\n");
  EXPECT_TRUE(BlockLoeschenPruefen(17));

  std::vector<TabellenObjekt> objekte;
  exchange::PlanZustand plan;
  for (const std::int32_t id : {5, 7, 5, 9}) {
    auto o = std::make_shared<TTabellenObject>();
    o->ID = id;
    o->Zeile = 40 + id;
    objekte.push_back(o);
    exchange::PlanZustand::HilfslinienZelle z;
    z.ID = id;
    plan.Hilfslinie.push_back(z);
  }
  EXPECT_FALSE(HilfslinieEintragEntfernen(42, objekte, plan));
  EXPECT_EQ(objekte.size(), 4u);
  EXPECT_EQ(objekte[0]->Zeile, 45) << "nothing renumbered when nothing went";
  ASSERT_TRUE(HilfslinieEintragEntfernen(5, objekte, plan));
  ASSERT_EQ(objekte.size(), 2u);
  EXPECT_EQ(objekte[0]->ID, 7);
  EXPECT_EQ(objekte[0]->Zeile, 0);
  EXPECT_EQ(objekte[1]->ID, 9);
  EXPECT_EQ(objekte[1]->Zeile, 1);
  ASSERT_EQ(plan.Hilfslinie.size(), 2u);
  EXPECT_EQ(plan.Hilfslinie[0].ID, 7);
}

// Every removed item-in-block row leaves a log line with its block.
TEST_F(PlanLoeschenTest, DasEntfernenEinesPostensWirdProtokolliert) {
  const std::int32_t a = Block("A", 10);
  std::vector<std::string> log;
  common::DatenLogZielSetzen([&log](std::string_view z) { log.emplace_back(z); });
  common::cDatenBlock posten;
  posten.SetFilter(common::Filter::gleich("BlockID", a));
  posten.DatenDesBlocksLoeschen();
  common::DatenLogZielSetzen({});
  EXPECT_NE(std::find(log.begin(), log.end(), "dSetDatenBlockBeforeDelete BlockID = " + std::to_string(a)), log.end());
}

}  // namespace
}  // namespace kavro::test
