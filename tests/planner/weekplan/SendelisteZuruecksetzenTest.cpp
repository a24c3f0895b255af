// The plan-session reset: lists, flags and the undo stack emptied, the
// neighbours' steps run in order, the working folder removed inside the
// program's roots only.
#include "planner/weekplan/SendelisteZuruecksetzen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/DateiFunktionen.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/PlanBearbeitungFixture.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

// Fills everything the reset has to empty before each test, so that an empty list or a lowered
// flag afterwards is the work of the reset and not the initial state.
class SendelisteZuruecksetzenTest : public PlanBearbeitungTest {
 protected:
  // The base set-up has to run first, since the model and the editing object used below come from
  // it.
  void SetUp() override {
    PlanBearbeitungTest::SetUp();
    const std::int32_t a = Block("A", 10);
    eintrag = Haupt(a, 2, Frames(8, 0));
    Bauen();
    // The undo reset leaves one entry, the current plan; the two additions bring the stack to 3.
    bearbeitung->Undo.UndoZuruecksetzen();
    bearbeitung->Undo.DataSetUndoAdd();
    bearbeitung->Undo.DataSetUndoAdd();
    bearbeitung->Selektion.BlockSelektieren(eintrag, modell->Grids[1], false, true, Zelle(eintrag, 2));
    modell->KopierteObjekte = {Zelle(eintrag, 2)};
    modell->AusgeschnitteneObjekte = {Zelle(eintrag, 2)};
    modell->HilfslinienObjekte = {Zelle(eintrag, 2)};
    // This is a reference to the shared plan state, which the reset changes and the test reads
    // again through the same call.
    exchange::PlanZustand& p = exchange::Plan();
    p.PlaySCRVeraltetSetzen("Grund");
    p.bDatenGeaendert = p.bVideotextGeaendert = true;
    p.LaufenderBlock.Name = "Jetzt";
    p.LaufenderBlock.ScriptNr = 7;
    p.ManuellerBlock.ScriptNr = 8;
    p.AktuellerBlock.ScriptNr = 9;
    p.AnstehenderBlock.ScriptNr = 10;
    common::Zustand().Geraetespeicher.resize(3);
    common::Zustand().ArchivDateien.resize(2);
    // Each step appends its own letter, so the string records both which steps ran and their
    // order.
    schritte.Fenster = [this] { reihe += "F"; };
    schritte.Katalog = [this] { reihe += "K"; };
    schritte.Transfer = [this] { reihe += "T"; };
    schritte.Einstellungen = [this] { reihe += "E"; };
    schritte.Hilfslinie = [this] { reihe += "H"; };
  }
  void TearDown() override {
    // The permitted roots are set globally and outlive the fixture, so they are cleared for the
    // next test.
    common::LoeschWurzelnSetzen({});
    PlanBearbeitungTest::TearDown();
  }
  std::int32_t eintrag = 0;
  ZuruecksetzenSchritte schritte;
  std::string reihe;
};

TEST_F(SendelisteZuruecksetzenTest, LeertListenFlagsUndStapel) {
  const fs::path daten = ordner / "Data";
  const fs::path arbeit = daten / "pc_user";
  // The subfolder and the file make the working folder non-empty, so its removal has to be
  // recursive. The braces below close both files before the reset runs.
  fs::create_directories(arbeit / "sub");
  { std::ofstream(arbeit / "Blockzeit.xml") << "x"; }
  { std::ofstream(daten / "KavroDeck.ini") << "x"; }
  common::LoeschWurzelnSetzen({daten});
  ASSERT_EQ(bearbeitung->Undo.Anzahl(), 3);
  // Has to exist before the call in order to record the message boxes it raises.
  BoxSkript boxen;
  EXPECT_TRUE(SEndeListezuruecksetzen(*bearbeitung, schritte, arbeit));
  EXPECT_EQ(reihe, "FKTEH");
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_TRUE(modell->SelektierteObjekte.empty());
  EXPECT_TRUE(modell->KopierteObjekte.empty());
  EXPECT_TRUE(modell->AusgeschnitteneObjekte.empty());
  EXPECT_TRUE(modell->HilfslinienObjekte.empty());
  EXPECT_TRUE(modell->Grids.empty());
  EXPECT_EQ(bearbeitung->Selektion.AktuellesObjekt, nullptr);
  const exchange::PlanZustand& p = exchange::Plan();
  EXPECT_FALSE(p.bPlaySCRVeraltet);
  EXPECT_TRUE(p.sSendenGrundCaption.empty());
  EXPECT_FALSE(p.bDatenGeaendert);
  EXPECT_FALSE(p.bVideotextGeaendert);
  EXPECT_EQ(p.LaufenderBlock.ScriptNr, 0);
  EXPECT_TRUE(p.LaufenderBlock.Name.empty());
  EXPECT_EQ(p.ManuellerBlock.ScriptNr, 0);
  EXPECT_EQ(p.AktuellerBlock.ScriptNr, 0);
  EXPECT_EQ(p.AnstehenderBlock.ScriptNr, 0);
  // The upcoming block goes back to the end of the day, not to 0: 24 hours at 90000 frames each
  // are 2160000.
  EXPECT_EQ(p.AnstehenderBlock.Beginn, 2160000);
  EXPECT_TRUE(common::Zustand().Geraetespeicher.empty());
  EXPECT_TRUE(common::Zustand().ArchivDateien.empty());
  // Only the current plan is left on the stack: nothing to undo.
  EXPECT_EQ(bearbeitung->Undo.Anzahl(), 1);
  EXPECT_FALSE(bearbeitung->Undo.UndoMoeglich());
  EXPECT_FALSE(fs::exists(arbeit));
  // The neighbouring file shows that only the working folder goes, not the root that holds it.
  EXPECT_TRUE(fs::exists(daten / "KavroDeck.ini"));
}

// A working folder outside the program's roots is left alone: the error
// box names the reset.
TEST_F(SendelisteZuruecksetzenTest, OrdnerAusserhalbDerWurzelnBleibt) {
  // A sibling of the permitted root: sharing a parent folder with it is not enough for deletion.
  const fs::path fremd = ordner / "fremd";
  fs::create_directories(fremd);
  common::LoeschWurzelnSetzen({ordner / "Data"});
  BoxSkript boxen;
  EXPECT_FALSE(SEndeListezuruecksetzen(*bearbeitung, schritte, fremd));
  EXPECT_TRUE(fs::exists(fremd));
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_NE(boxen.gefragt[0].text.find("SEndeListezuruecksetzen:"), std::string::npos) << boxen.gefragt[0].text;
}

}  // namespace
}  // namespace kavro::test
