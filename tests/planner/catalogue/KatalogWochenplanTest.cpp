// The catalogue's calls into the main window answered by the real week plan
// model over the plan tables: a block's new duration resizes the model's
// day cells in place as a rebuild would show them, and taking a block out
// of the plan clears the model's selection and helper line but keeps the
// entry playing now.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <tuple>

#include "KatalogFixture.h"
#include "common/PlanZeitRechnung.h"
#include "common/cBlock.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Uhr.h"
#include "planner/catalogue/BlockDialogPlan.h"
#include "planner/catalogue/BlockEigenschaften.h"
#include "planner/weekplan/Wochenplan.h"
#include "planner/weekplan/WochenplanDienste.h"
#include "planner/weekplan/WochenplanTabellen.h"

namespace kavro::planner::catalogue::test {
namespace {

using namespace weekplan;
constexpr std::int32_t kStunde = 90000;

class MitWochenplan : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    using namespace std::chrono;
    // Wednesday 16 December 2026, 10:00 on the PC and the device.
    const common::DatumZeit jetzt{local_days{year{2026} / 12 / 16} + hours{10}};
    exchange::UhrSetzen(jetzt);
    common::Zustand().GeraeteZeit = jetzt;
    Inhalt(1, "Stunde", 75);
    a = Block("A");
    Eintrag(a, 1, 1, kStunde);
    b = Block("B");
    Eintrag(b, 1, 1, kStunde);
    aMontag = Plan(a, 1, 8 * kStunde);
    bMontag = Plan(b, 1, 12 * kStunde);
    bMittwoch = Plan(b, 3, 9 * kStunde);  // playing now
    modell = std::make_unique<Wochenplan>(Quellen());
    WochenplanDiensteVerdrahten(*modell);
    modell->WochenplanLaden(true, 0);
  }
  void TearDown() override {
    exchange::Dienste().TagNeuZeichnen = nullptr;
    exchange::Dienste().TagesplanVerschieben = nullptr;
    modell.reset();
    exchange::UhrSetzen(std::nullopt);
    KatalogTest::TearDown();
  }
  static WochenplanQuellen Quellen() {
    WochenplanQuellen q;
    q.Darf = [] { return true; };
    q.Eingaben = [] { return WochenplanEingabenLesen(0, WochenplanAnsicht{}); };
    q.Stand = [] { return WochenplanTabellenStand(); };
    q.Lage = [] { return WochenplanLageLesen(0, WochenplanAnsicht{}); };
    q.PlanLesen = [leser = std::make_shared<WochenplanLeser>()](WochenplanEingaben& e) { leser->Lesen(e); };
    return q;
  }
  static std::int32_t Plan(std::int32_t block, std::int32_t tag, std::int32_t zeit) {
    common::cBlockZeiten z;
    z.Neu = true;
    z.BlockID = block;
    z.Tag = tag;
    z.Zeit = zeit;
    z.Speichern();
    return z.ID;
  }
  // The row of plan entry id in grid index g.
  static const GridZeile* Zeile(const Wochenplan& w, int g, std::int32_t id) {
    for (const GridZeile& z : w.Grids[static_cast<std::size_t>(g)]->Zeilen)
      if (z.Objekt->ID == id && !z.Objekt->bLeer) return &z;
    return nullptr;
  }

  std::int32_t a = 0, b = 0, aMontag = 0, bMontag = 0, bMittwoch = 0;
  std::unique_ptr<Wochenplan> modell;
};

TEST_F(MitWochenplan, NewDurationResizesTheModelsCellsAsARebuildShowsThem) {
  const GridZeile* vorher = Zeile(*modell, 0, aMontag);
  ASSERT_NE(vorher, nullptr);
  ASSERT_EQ(vorher->Objekt->iDauer, kStunde);
  const TabellenObjekt zelle = vorher->Objekt;

  // A grows to two hours; Monday 08:00-10:00, B still at 12:00.
  Eintrag(a, 1, 2, kStunde);
  katalog->BlockDauerAktualisieren(a);
  EXPECT_EQ(zelle->iDauer, 2 * kStunde);
  EXPECT_EQ(zelle->iDauerOriginal, 2 * kStunde);
  EXPECT_EQ(zelle->iEnde, 10 * kStunde);
  EXPECT_FALSE(zelle->bUeberschnitten);
  // The day of the limit (Monday) is noted for the rebuild.
  ASSERT_FALSE(modell->Liste.empty());
  EXPECT_EQ(modell->Liste.front().Tag, 1);

  // The resized heights are those a fresh build of the changed plan gives.
  Wochenplan frisch(Quellen());
  frisch.WochenplanLaden(true, 0);
  const auto& neu = modell->Grids[0]->Zeilen;
  const auto& soll = frisch.Grids[0]->Zeilen;
  ASSERT_EQ(neu.size(), soll.size());
  for (std::size_t i = 0; i < neu.size(); ++i) {
    EXPECT_EQ(neu[i].Hoehe, soll[i].Hoehe) << "row " << i;
    EXPECT_EQ(neu[i].Objekt->iDauer, soll[i].Objekt->iDauer) << "row " << i;
  }

  // Growing past B's start cuts A there and marks it.
  Eintrag(a, 1, 3, 3 * kStunde);
  katalog->BlockDauerAktualisieren(a);
  EXPECT_EQ(zelle->iDauerOriginal, 5 * kStunde);
  EXPECT_EQ(zelle->iDauer, 4 * kStunde);
  EXPECT_TRUE(zelle->bUeberschnitten);
  // The noted days rebuild the column from the tables: the same cut.
  modell->BlockArrayZeichnen();
  const GridZeile* danach = Zeile(*modell, 0, aMontag);
  ASSERT_NE(danach, nullptr);
  EXPECT_EQ(danach->Objekt->iDauer, 4 * kStunde);
  EXPECT_TRUE(danach->Objekt->bUeberschnitten);
}

TEST_F(MitWochenplan, RemovingABlockClearsSelectionAndHelperLineButKeepsThePlayingEntry) {
  common::cBlockZeiten laufend;
  laufend.LadenID(bMittwoch);
  exchange::Plan().LaufenderBlock.ScriptNr = laufend.ScriptID;
  ASSERT_EQ(Hauptfenster().LaufendeEintragID(), bMittwoch);

  modell->SelektierteObjekte = {Zeile(*modell, 0, aMontag)->Objekt, Zeile(*modell, 0, bMontag)->Objekt};
  modell->HilfslinienObjekte = {Zeile(*modell, 0, bMontag)->Objekt, Zeile(*modell, 0, aMontag)->Objekt};
  bool behalten = false;
  EXPECT_TRUE(katalog->BlockAusSendePlanEntfernen(b, false, &behalten));
  EXPECT_TRUE(behalten);
  EXPECT_EQ(hauptfenster->protokoll.von("BlockzeitLoeschen"),
            (std::vector<std::string>{"BlockzeitLoeschen(" + std::to_string(bMontag) + ")"}));
  ASSERT_EQ(modell->SelektierteObjekte.size(), 1u);
  EXPECT_EQ(modell->SelektierteObjekte[0]->ID, aMontag);
  ASSERT_EQ(modell->HilfslinienObjekte.size(), 1u);
  EXPECT_EQ(modell->HilfslinienObjekte[0]->BlockID, a);

  // The days that show the block are noted in the model for the rebuild.
  modell->Liste.clear();
  katalog->PlanDatenBlockID(0, a);
  ASSERT_EQ(modell->Liste.size(), 1u);
  EXPECT_EQ(modell->Liste[0].Tag, 1);
  // The transfer run's redraw of one day, or of all seven.
  modell->BlockArrayZeichnen();
  exchange::Dienste().TagNeuZeichnen(2);
  EXPECT_EQ(modell->Gebaut, (std::vector<int>{2}));
  exchange::Dienste().TagNeuZeichnen(0);
  EXPECT_EQ(modell->Gebaut, (std::vector<int>{1, 2, 3, 8, 4, 5, 6, 7}));
}

TEST_F(MitWochenplan, ABlockIsLockedWhileItsEntryOrOneChainedToItIsScheduledNow) {
  // C hangs under B's Wednesday entry (a chained sub-block).
  const std::int32_t c = Block("C");
  common::cBlockZeiten kette;
  kette.Neu = true;
  kette.BlockID = c;
  kette.HauptBlockID = bMittwoch;
  kette.Zeile = 1;
  kette.Speichern();
  common::cBlockZeiten geplant;
  geplant.LadenID(bMittwoch);
  common::Zustand().oKavro.Clustergroesse = 16;

  struct Fall {
    std::int32_t scriptNr;
    std::int32_t cluster;
    bool a, b, c;
  };
  const Fall faelle[] = {
      {geplant.ScriptID, 16, false, true, true},  // B scheduled now: B and its chained C are locked
      {0, 16, false, false, false},                // no current entry
      {geplant.ScriptID, 1, false, false, false},  // cluster size 1 keeps no lock
  };
  for (const Fall& f : faelle) {
    exchange::Plan().AktuellerBlock.ScriptNr = f.scriptNr;
    common::Zustand().oKavro.Clustergroesse = f.cluster;
    SCOPED_TRACE(testing::Message() << "script " << f.scriptNr << ", cluster " << f.cluster);
    EXPECT_EQ(Hauptfenster().BlockIstAktuell(a), f.a);
    EXPECT_EQ(Hauptfenster().BlockIstAktuell(b), f.b);
    EXPECT_EQ(Hauptfenster().BlockIstAktuell(c), f.c);
  }
}

TEST_F(MitWochenplan, NoGridsWhileNoPlanIsShown) {
  EXPECT_EQ(Hauptfenster().Tagesraster(), modell.get());
  modell->TagesGridsFreigeben();
  EXPECT_EQ(Hauptfenster().Tagesraster(), nullptr);
  // Without grids the catalogue leaves the model alone.
  katalog->BlockDauerAktualisieren(a);
  EXPECT_TRUE(modell->Liste.empty());
}

TEST_F(MitWochenplan, ARenamedBlocksCellsAndOneDaysRebuild) {
  std::vector<int> neu;
  modell->GridNeuzeichnen = [&neu](int g) { neu.push_back(g); };
  {
    common::cBlock blk;
    ASSERT_TRUE(blk.LadenBlockID(a));
    blk.Name = "A neu";
    blk.Farbe = 0x0000FF;
    blk.Speichern();
  }
  Hauptfenster().BlockAnzeigeAktualisieren(a);
  const TTabellenObject& zelle = *Zeile(*modell, 0, aMontag)->Objekt;
  EXPECT_EQ(zelle.Name, "A neu");
  EXPECT_NE(zelle.Text.find("\"A neu\""), std::string::npos) << zelle.Text;
  EXPECT_EQ(zelle.iFarbe, 0x0000FF);
  EXPECT_EQ(Zeile(*modell, 0, bMontag)->Objekt->Name, "B");
  // Only Monday shows A.
  EXPECT_EQ(neu, std::vector<int>{0});

  // One weekday rebuilt; today's brings column 8; no day, nothing.
  const struct {
    std::int32_t tag;
    std::vector<int> gebaut;
  } faelle[] = {{2, {2}}, {3, {3, 8}}, {0, {}}, {8, {}}};
  for (const auto& f : faelle) {
    modell->Gebaut.clear();
    Hauptfenster().WochenplanTagLaden(f.tag);
    EXPECT_EQ(modell->Gebaut, f.gebaut) << f.tag;
  }
}

TEST_F(MitWochenplan, TheBlockDialogStepsThroughTheModelsCellsAndStoresIntoThem) {
  const GridZeile* start = Zeile(*modell, 0, aMontag);
  ASSERT_NE(start, nullptr);
  BlockEigenschaften p;
  p.PanelSichtbar = true;
  p.iBlockID = a;
  p.iBlockZeitID = aMontag;
  p.iTag = 1;
  p.iGrid = 0;
  p.iZeile = start->Objekt->iGridZeile;
  const std::int32_t heute = 3;
  // The gap after A shows player 1's autostart block from A's end.
  ASSERT_TRUE(p.PlanBlaettern(*modell, heute, true));
  EXPECT_EQ(std::tie(p.iBlockID, p.iBlockZeitID, p.iTag, p.iZeit), std::make_tuple(-1, 0, 1, 9 * kStunde));
  ASSERT_TRUE(p.PlanBlaettern(*modell, heute, true));
  EXPECT_EQ(std::tie(p.iBlockID, p.iBlockZeitID, p.iZeit), std::make_tuple(b, bMontag, 12 * kStunde));
  EXPECT_EQ(hauptfenster->protokoll.von("BlockSelektieren").back(),
            "BlockSelektieren(" + std::to_string(bMontag) + ", 0, " + std::to_string(p.iZeile) + ")");
  // "<<" walks the same stops back.
  ASSERT_TRUE(p.PlanBlaettern(*modell, heute, false));
  EXPECT_EQ(p.iBlockID, -1);
  ASSERT_TRUE(p.PlanBlaettern(*modell, heute, false));
  EXPECT_EQ(p.iBlockZeitID, aMontag);

  // A stored placement's values reach its cell.
  PlatzierungInRastern(*modell, {aMontag, false, true, -1, true, 2});
  const TTabellenObject& zelle = *Zeile(*modell, 0, aMontag)->Objekt;
  EXPECT_TRUE(zelle.bNachBlockende);
  EXPECT_FALSE(zelle.bNachClipende);
  EXPECT_TRUE(zelle.bAudio);
  EXPECT_EQ(zelle.iAudio, 2);
  EXPECT_EQ(zelle.iWiederholen, -1);
  EXPECT_FALSE(Zeile(*modell, 0, bMontag)->Objekt->bNachBlockende);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
