// A placement's properties, time mark and one-minute shift on real tables
// in memory at Wednesday 10:00 (lead time 750 frames), with scripted boxes
// and recording dialogs; and the keys that reach them.
#include "planner/weekplan/PlanEigenschaften.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "planner/weekplan/PlanBearbeitungFixture.h"
#include "planner/weekplan/PlanTasten.h"

namespace kavro::test {
namespace {

// Runs the shift, properties and time-mark commands on a real week model, and the key dispatch on
// its own. The first fixture builds PlanEigenschaften over the inherited selection and swaps its
// dialogs, status line and undo for lambdas that record into members. A test writes entries to the
// tables, calls Bauen, points AktuellesObjekt or PopupObjekt at a built cell, runs the command and
// checks the recordings. Entries must exist before Bauen, because Zelle searches the built
// columns. PlanTastenTest instead logs the name of each callback in one list, so its checks cover
// the order of calls too.
class PlanEigenschaftenTest : public PlanBearbeitungTest {
 protected:
  // The base SetUp has to run first: it creates bearbeitung, whose Selektion is handed to
  // PlanEigenschaften at the end.
  void SetUp() override {
    PlanBearbeitungTest::SetUp();
    EigenschaftenQuellen q;
    q.BlockDialog = [this](const planner::Fensterfabrik::BlockDialogDaten& d) { blockDialog = d; };
    q.Zeitmarke = [this](const planner::Fensterfabrik::ZeitmarkeDaten& d) {
      zeitmarke = d;
      // Stands for the dialog's result, which popZeitmarkeClick hands on to its caller; a test
      // changes zeitmarkeErgebnis before the call to play another outcome.
      return zeitmarkeErgebnis;
    };
    // Weekday 3 is the fixture's Wednesday. It must agree with the device clock there, and it is
    // the day a helper-line object gets.
    q.HeuteTag = [] { return 3; };
    q.StartStandard = [] { return 2; };
    q.DateienVerbergen = [this] { ++dateienVerborgen; };
    q.PanBlockVerstecken = [this] { ++panBlockVerborgen; };
    q.UndoAdd = [this] { ++undo; };
    q.Status = [this](int panel, const std::string& t) { status[panel] = t; };
    eigenschaften = std::make_unique<PlanEigenschaften>(bearbeitung->Selektion, q);
  }
  PlanSelektion& sel() { return bearbeitung->Selektion; }
  // Reads the start back from the table by ID, so a check sees what was stored and not just what
  // the cell in the model says.
  static std::int32_t ZeitVon(std::int32_t id) {
    common::cBlockZeiten e;
    e.LadenID(id);
    return e.Zeit;
  }

  std::unique_ptr<PlanEigenschaften> eigenschaften;
  // Empty as long as no dialog was opened, which is how the tests tell "no dialog" from one with
  // default data. A later call overwrites the earlier data, so reset it before checking again.
  std::optional<planner::Fensterfabrik::BlockDialogDaten> blockDialog;
  std::optional<planner::Fensterfabrik::ZeitmarkeDaten> zeitmarke;
  int zeitmarkeErgebnis = 1;
  int dateienVerborgen = 0, panBlockVerborgen = 0, undo = 0;
  // Keyed by panel number; a missing key means that nothing was written to that panel.
  std::map<int, std::string> status;
};

// The shift as a table: from where, which way, where it ends and what the
// operator is told.
TEST_F(PlanEigenschaftenTest, EineMinuteVorUndZurueck) {
  const std::int32_t a = Block("A", 10), b = Block("B", 10);
  const std::int32_t montag = Haupt(a, 1, Frames(10, 0));
  const std::int32_t mitternacht = Haupt(a, 2, 0);
  const std::int32_t belegt = Haupt(a, 4, Frames(12, 0));
  Haupt(b, 4, Frames(12, 1));                                   // Thursday 12:01 taken
  const std::int32_t heute = Haupt(a, 3, Frames(10, 1));         // 10:00 today is inside the lead time
  const std::int32_t spaet = Haupt(a, 5, Frames(23, 59));        // the next minute is the next day
  // Hangs block B behind Monday's 10:00 entry, so the shifts of that entry below move the head of
  // a chain.
  const std::int32_t kette = Kette(b, montag, 1);
  Bauen();
  // A start inside the lead time gives this text alone; a taken start adds its reason on the
  // second line.
  const std::string nichtVerschiebbar = "Der Block kann nicht verschoben werden!\r\n";
  struct Fall {
    const char* was;
    std::int32_t id;
    int spalte;
    bool vor;
    Verschiebung ergebnis;
    std::int32_t zeit;
    std::string box;  // empty: none
  };
  // The order of the first two rows matters: Down stores 10:01, Up starts from there and restores
  // 10:00, which the playing case further down expects. Refused rows keep their start. The lead
  // time of 750 frames is 30 seconds at 25 frames, so at 10:00:00 a start of 10:00 is already too
  // close, while 23:59 plus one minute leaves the day and is dropped without a message.
  const Fall faelle[] = {
      {"Down on 10:00", montag, 1, true, Verschiebung::Verschoben, Frames(10, 1), ""},
      {"Up brings it back", montag, 1, false, Verschiebung::Verschoben, Frames(10, 0), ""},
      {"Up at 00:00", mitternacht, 2, false, Verschiebung::Nichts, 0, ""},
      {"onto a taken start", belegt, 4, true, Verschiebung::Abgelehnt, Frames(12, 0),
       nichtVerschiebbar + "Zu dieser Zeit wurde bereits ein Block verplant."},
      {"into today's lead time", heute, 3, false, Verschiebung::Abgelehnt, Frames(10, 1), nichtVerschiebbar},
      {"past midnight", spaet, 5, true, Verschiebung::Nichts, Frames(23, 59), ""},
  };
  for (const Fall& f : faelle) {
    // A new script per row, so gefragt counts just this row's boxes. An OK is queued even for rows
    // that expect no box.
    BoxSkript boxen;
    boxen.antworten({texts::kIdOk});
    status.clear();
    // The counter runs on over all rows, so each row compares with its own starting value.
    const int undoVorher = undo;
    // Looked up by ID in each row, so no cell pointer is carried over from before an earlier
    // shift.
    sel().AktuellesObjekt = Zelle(f.id, f.spalte);
    EXPECT_EQ(eigenschaften->BlockVorNach1Minute(f.vor), f.ergebnis) << f.was;
    EXPECT_EQ(ZeitVon(f.id), f.zeit) << f.was;
    if (f.box.empty()) {
      EXPECT_TRUE(boxen.gefragt.empty()) << f.was;
    } else {
      // ASSERT rather than EXPECT, since the next line reads element 0.
      ASSERT_EQ(boxen.gefragt.size(), 1u) << f.was;
      EXPECT_EQ(boxen.gefragt[0].text, f.box) << f.was;
    }
    const bool verschoben = f.ergebnis == Verschiebung::Verschoben;
    // One undo step for a shift that happened, none for one that was refused or had nowhere to go.
    EXPECT_EQ(undo, undoVorher + (verschoben ? 1 : 0)) << f.was;
    if (verschoben) {
      EXPECT_EQ(status[0], "A Beginn: " + common::FramesInZeit(f.zeit, 25)) << f.was;
      // The day column shows the new start.
      EXPECT_EQ(Zelle(f.id, f.spalte)->Zeit, f.zeit) << f.was;
    }
  }
  // Speaks for the last row only, as status is cleared at the start of each: the try past midnight
  // reported no start.
  EXPECT_EQ(status.count(0), 0u);
  // A chained entry has no start of its own.
  sel().AktuellesObjekt = Zelle(kette, 1);
  EXPECT_EQ(eigenschaften->BlockVorNach1Minute(true), Verschiebung::Nichts);
  EXPECT_EQ(ZeitVon(kette), 0);
  // The playing block keeps its time.
  BoxSkript boxen;
  boxen.antworten({texts::kIdOk});
  const TabellenObjekt laeuft = Zelle(montag, 1);
  // Zelle returns the grid's own object, so setting the flag here marks the cell in the model as
  // playing without any player.
  laeuft->bLaeuft = true;
  sel().AktuellesObjekt = laeuft;
  EXPECT_EQ(eigenschaften->BlockVorNach1Minute(true), Verschiebung::Laeuft);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text,
            "Der Block kann nicht verschoben werden!\r\nDer Block oder ein zugehöriger Block wird aktuell ausgespielt.");
  EXPECT_EQ(ZeitVon(montag), Frames(10, 0));
  // Checks only that the panels were hidden at some point, not how often or by which shift.
  EXPECT_GT(dateienVerborgen, 0);
  EXPECT_GT(panBlockVerborgen, 0);
}

// The block dialog gets the clicked cell's placement on its properties page.
TEST_F(PlanEigenschaftenTest, EigenschaftenDesEintrags) {
  const std::int32_t a = Block("A", 10);
  const std::int32_t dienstag = Haupt(a, 2, Frames(14, 30));
  Bauen();
  eigenschaften->popEigenschaftenClick();
  EXPECT_FALSE(blockDialog) << "nothing without a cell";
  const TabellenObjekt o = Zelle(dienstag, 2);
  sel().PopupObjekt = o;
  eigenschaften->popEigenschaftenClick();
  ASSERT_TRUE(blockDialog);
  EXPECT_EQ(blockDialog->iBlockID, a);
  EXPECT_EQ(blockDialog->iBlockZeitID, dienstag);
  EXPECT_EQ(blockDialog->iTag, 2);
  EXPECT_EQ(blockDialog->iZeit, Frames(14, 30));
  EXPECT_EQ(blockDialog->iZeile, o->iGridZeile);
  EXPECT_EQ(blockDialog->iGrid, o->iGrid);
  EXPECT_FALSE(blockDialog->bWiederholenGesperrt);
  EXPECT_TRUE(blockDialog->Platzierung);
  EXPECT_FALSE(blockDialog->EPG);
  // A helper-line object may not repeat.
  auto hilfslinie = std::make_shared<TTabellenObject>(*o);
  // Set on a copy, so the cell in the grid stays as it was. The copy still carries Tuesday, day 2,
  // yet the dialog must get day 3 from HeuteTag.
  hilfslinie->bHilfslinienObjekt = true;
  sel().PopupObjekt = hilfslinie;
  eigenschaften->popEigenschaftenClick();
  EXPECT_TRUE(blockDialog->bWiederholenGesperrt);
  EXPECT_EQ(blockDialog->iTag, 3) << "a helper-line object stands on today";
}

// "Zeitmarke setzen": one entry, a marked chain (the main entry with its
// chained entries along), and the block now playing.
TEST_F(PlanEigenschaftenTest, ZeitmarkeFuerEinenOderEineKette) {
  const std::int32_t a = Block("A", 20), b = Block("B", 10);
  const std::int32_t haupt = Haupt(a, 1, Frames(8, 0));
  const std::int32_t kette = Kette(b, haupt, 1);
  // Block B stands in the plan twice, chained on Monday and alone on Friday, so the dialog data
  // has to follow the entry and not the block. Its 10 minutes also differ from the 20 of block A.
  const std::int32_t freitag = Haupt(b, 5, Frames(17, 0));
  Bauen();

  sel().PopupObjekt = Zelle(freitag, 5);
  // With nothing marked, the popup cell counts alone and bMitUnterbloecken stays false.
  modell->Liste.clear();
  EXPECT_EQ(eigenschaften->popZeitmarkeClick(), 1);
  ASSERT_TRUE(zeitmarke);
  EXPECT_EQ(zeitmarke->iBlockZeitID, freitag);
  EXPECT_EQ(zeitmarke->iBlockID, b);
  EXPECT_EQ(zeitmarke->iTag, 5);
  EXPECT_EQ(zeitmarke->iZeit, Frames(17, 0));
  EXPECT_EQ(zeitmarke->iDauer, Frames(0, 10));
  EXPECT_FALSE(zeitmarke->bMitUnterbloecken);
  EXPECT_EQ(zeitmarke->iStartStandard, 2);
  EXPECT_EQ(sel().AktuellesObjekt, sel().PopupObjekt);

  // The chain marked with Shift, the chained cell first in the list.
  zeitmarke.reset();
  const TabellenObjekt k = Zelle(kette, 1);
  sel().BlockSelektieren(kette, modell->Grids[0], false, true, k);
  sel().BlockSelektieren(haupt, modell->Grids[0], false, true, Zelle(haupt, 1));
  // The click lands on the chained cell, whose own day and time are 0. The dialog must still get
  // the head, Monday 08:00, and both selection pointers move to it.
  sel().PopupObjekt = k;
  zeitmarkeErgebnis = 3;  // nothing changed
  EXPECT_EQ(eigenschaften->popZeitmarkeClick(), 3);
  ASSERT_TRUE(zeitmarke);
  EXPECT_EQ(zeitmarke->iBlockZeitID, haupt);
  EXPECT_EQ(zeitmarke->iTag, 1);
  EXPECT_EQ(zeitmarke->iZeit, Frames(8, 0));
  EXPECT_TRUE(zeitmarke->bMitUnterbloecken);
  EXPECT_EQ(sel().PopupObjekt->ID, haupt);
  EXPECT_EQ(sel().AktuellesObjekt->ID, haupt);

  // The block now playing: a message, no dialog.
  zeitmarke.reset();
  BoxSkript boxen;
  boxen.antworten({texts::kIdOk});
  const TabellenObjekt spielt = Zelle(freitag, 5);
  spielt->bLaeuft = true;
  // PopupObjekt still holds Monday's head, which is not playing; only the current cell changes
  // here.
  sel().AktuellesObjekt = spielt;
  EXPECT_EQ(eigenschaften->popZeitmarkeClick(), 0);
  EXPECT_FALSE(zeitmarke);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, "Die Zeitmarke dieses Blocks kann nicht geändert werden!\r\nDieser oder ein "
                                   "zugehöriger Block werden aktuell ausgespielt.");
}

// The keys: what the block panel's key sink and the hidden main-menu
// commands run for the grid clicked last.
class PlanTastenTest : public PlanBearbeitungTest {
 protected:
  void SetUp() override {
    PlanBearbeitungTest::SetUp();
    b.Loeschen = [this] { gerufen.push_back("Loeschen"); };
    b.Bearbeiten = [this] { gerufen.push_back("Bearbeiten"); };
    // true means later, the Down arrow; false means earlier, the Up arrow.
    b.Verschieben = [this](bool vor) { gerufen.push_back(vor ? "Spaeter" : "Frueher"); };
    b.Eigenschaften = [this] { gerufen.push_back("Eigenschaften"); };
    b.PanBlockVerstecken = [this] { gerufen.push_back("PanBlockVerstecken"); };
    b.Sanduhr = [this](bool an) { gerufen.push_back(an ? "Sanduhr" : "Pfeil"); };
    b.KatalogEntfernen = [this](const std::string& g) { gerufen.push_back("KatalogEntfernen " + g); };
    b.BlockAusGeraetLoeschen = [this] { gerufen.push_back("BlockAusGeraetLoeschen"); };
    b.VerzeichnisAusGeraetLoeschen = [this] { gerufen.push_back("VerzeichnisAusGeraetLoeschen"); };
    b.AllesMarkieren = [this](const std::string& g) { gerufen.push_back("AllesMarkieren " + g); };
    b.KatalogEigenschaften = [this] { gerufen.push_back("KatalogEigenschaften"); };
  }
  PlanBefehle b;
  std::vector<std::string> gerufen;
};

TEST_F(PlanTastenTest, MenueBefehleNachDemLetztenGrid) {
  using V = std::vector<std::string>;
  struct Fall {
    MenueBefehl befehl;
    const char* grid;
    V erwartet;
  };
  // The same command depends on the grid: Loeschen shows the hourglass around the block deletion
  // only, and does nothing on a day grid, where Entfernen deletes the entry.
  const Fall faelle[] = {
      {MenueBefehl::Entfernen, "Grid2", {"Loeschen"}},
      {MenueBefehl::Entfernen, "grdBlock", {"KatalogEntfernen grdBlock"}},
      {MenueBefehl::Entfernen, "grdGrafik", {"KatalogEntfernen grdGrafik"}},
      {MenueBefehl::Loeschen, "grdBlock", {"Sanduhr", "BlockAusGeraetLoeschen", "Pfeil"}},
      {MenueBefehl::Loeschen, "grdGrafik", {"VerzeichnisAusGeraetLoeschen"}},
      {MenueBefehl::Loeschen, "Grid2", {}},
      {MenueBefehl::AllesMarkieren, "grdBlock", {"AllesMarkieren grdBlock"}},
      {MenueBefehl::AllesMarkieren, "grdGrafik", {"AllesMarkieren grdGrafik"}},
      {MenueBefehl::AllesMarkieren, "Grid2", {}},
      {MenueBefehl::Eigenschaften, "grdBlock", {"KatalogEigenschaften"}},
      {MenueBefehl::Eigenschaften, "grdGrafik", {}},
      {MenueBefehl::Eigenschaften, "Grid2", {"Eigenschaften"}},
  };
  auto zelle = std::make_shared<TTabellenObject>();
  for (const Fall& f : faelle) {
    gerufen.clear();
    PlanSelektion& sel = bearbeitung->Selektion;
    sel.LetztesGrid = f.grid;
    sel.AktuellesObjekt = zelle;
    // Cleared for each row, so the check below proves that the command itself copied the current
    // cell over.
    sel.PopupObjekt = nullptr;
    MenueBefehlAusfuehren(f.befehl, sel, b);
    EXPECT_EQ(gerufen, f.erwartet) << static_cast<int>(f.befehl) << " " << f.grid;
    if (f.befehl == MenueBefehl::Eigenschaften && std::string(f.grid) == "Grid2") {
      EXPECT_EQ(sel.PopupObjekt, zelle) << "F2 on the plan opens the cell under the pointer";
    }
  }
}

// The return value tells whether the key led to an action.
TEST_F(PlanTastenTest, TastenDesBlockPanels) {
  const std::int32_t a = Block("A", 10);
  const std::int32_t montag = Haupt(a, 1, Frames(9, 0));
  const std::int32_t dienstag = Haupt(a, 2, Frames(9, 0));
  Bauen();
  PlanSelektion& sel = bearbeitung->Selektion;
  using V = std::vector<std::string>;
  // Nothing marked: Del does nothing, Enter opens the menu, the arrows do nothing.
  EXPECT_FALSE(Edit1KeyDown(PlanTaste::Entf, sel, b));
  EXPECT_TRUE(Edit1KeyDown(PlanTaste::Eingabe, sel, b));
  EXPECT_FALSE(Edit1KeyDown(PlanTaste::Runter, sel, b));
  EXPECT_FALSE(Edit1KeyDown(PlanTaste::Andere, sel, b));
  EXPECT_EQ(gerufen, V{"Bearbeiten"});

  // One marked entry: it becomes the current one (the panel over another
  // block is hidden) and the arrows shift it.
  gerufen.clear();
  const TabellenObjekt m = Zelle(montag, 1);
  sel.BlockSelektieren(montag, modell->Grids[0], false, true, m);
  // Deliberately another cell than the marked one. The first arrow switches to Monday and hides
  // the panel; the second finds Monday already current, so PanBlockVerstecken is logged once.
  sel.AktuellesObjekt = Zelle(dienstag, 2);
  EXPECT_TRUE(Edit1KeyDown(PlanTaste::Runter, sel, b));
  EXPECT_EQ(sel.AktuellesObjekt, m);
  EXPECT_TRUE(Edit1KeyDown(PlanTaste::Hoch, sel, b));
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(gerufen, (V{"PanBlockVerstecken", "Spaeter", "Frueher"}));

  // Two marked: Del deletes, the arrows shift nothing.
  gerufen.clear();
  // Adds Tuesday to the marked Monday entry, which makes two.
  sel.BlockSelektieren(dienstag, modell->Grids[1], false, true, Zelle(dienstag, 2));
  EXPECT_FALSE(Edit1KeyDown(PlanTaste::Hoch, sel, b));
  EXPECT_TRUE(Edit1KeyDown(PlanTaste::Entf, sel, b));
  EXPECT_EQ(gerufen, V{"Loeschen"});
}

}  // namespace
}  // namespace kavro::test
