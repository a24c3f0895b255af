// The block menu's entries for the marked rows and the device, and the block
// commands: new, rename, hide and delete, over the table fixtures with the
// recording main window and scripted boxes.
#include <gtest/gtest.h>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/KatalogBlockBefehle.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/MarkierEngine.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

using texts::GetTextSprache;

// Blocks "Alpha" (two clips) and "Beta" (one clip), both in the plan and
// open in the block grid.
class BlockBefehle : public KatalogTest {
 protected:
  // Builds the stored data first and opens the catalogue last, because Laden reads the blocks and
  // placements made here. Tests that change stored blocks afterwards have to call Laden again.
  void SetUp() override {
    KatalogTest::SetUp();
    // Clips 1 and 2 go to Alpha and clip 3 to Beta, so Reihen gives 2 for Alpha and 1 for Beta
    // until a test deletes something.
    for (std::int32_t d : {1, 2, 3}) Inhalt(d, "Clip " + std::to_string(d), 250);
    alpha = Block("Alpha");
    Eintrag(alpha, 1, 1, 250);
    Eintrag(alpha, 2, 2, 250);
    beta = Block("Beta");
    Eintrag(beta, 3, 1, 250);
    // One placement per block, so PlanAnzahl starts at 1 for both and a completed deletion shows
    // as 0.
    Platzierung(alpha);
    Platzierung(beta);
    Laden();
    // This device and cluster size permit block commands. The pair 211 and 1, which some tests set
    // instead, stands for the teletext-only device that refuses new blocks.
    common::Zustand().oKavro.DevCode = 209;
    common::Zustand().oKavro.Clustergroesse = 16;
  }
  // Brings grid, plan state and command objects to a fresh start. SetUp calls it, and a test calls
  // it again after changing Blockzustand or a stored block.
  void Laden() {
    katalog->Blockzustand = {{alpha, false, true}, {beta, false, true}};
    katalog->BlockLaden();
    exchange::Plan().reset();
    exchange::Plan().PlayerNummern = {1};
    // Built in order of dependence: the removal is handed the marking engine, and the commands are
    // handed both. A second call replaces the three together, so that they work on the same new
    // engine.
    markierung = std::make_unique<MarkierEngine>(*katalog);
    entfernen = std::make_unique<KatalogEntfernen>(*katalog, *markierung, box);
    befehle = std::make_unique<KatalogBlockBefehle>(*katalog, *markierung, *entfernen, box);
  }
  // Row of the block's heading, or 0 if the grid doesn't show the block. Row 0 is the title row,
  // so 0 can't be mistaken for a heading.
  int Kopf(std::int32_t b) const { return katalog->KopfzeileSuchen(b, true); }
  // Marks exactly the given rows and drops earlier marks. The first row in the list also becomes
  // the selected row, so the order of the arguments matters, and the list must not be empty
  // because its first element is read.
  void Markieren(std::initializer_list<int> zeilen) {
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
      if (auto* o = katalog->grdBlock.Objekt(r)) o->Markiert = false;
    // Unlike the loop above, this doesn't test for a missing row object: callers may pass only
    // rows that carry one, not the title row or a hidden filler row.
    for (int r : zeilen) katalog->grdBlock.Objekt(r)->Markiert = true;
    markierung->blockselekt.row = *zeilen.begin();
  }
  // Asks the store through a fresh object, so the answer doesn't depend on what the grid still
  // shows.
  bool BlockDa(std::int32_t b) {
    common::cBlock x;
    return x.LadenBlockID(b);
  }
  // Number of plan placements that refer to the block, counted in the store.
  int PlanAnzahl(std::int32_t b) {
    common::cBlockZeiten z;
    z.SetFilter(common::Filter::gleich("BlockID", b));
    return z.Anzahl();
  }
  // Number of stored item rows of the block. A deletion has to bring this to 0 as well as remove
  // the block itself, or orphaned rows would remain.
  int Reihen(std::int32_t b) {
    common::cDatenBlock z;
    z.SetFilter(common::Filter::gleich("BlockID", b));
    z.AlleLaden();
    return static_cast<int>(z.DatenBlockAlle.size());
  }

  std::int32_t alpha = 0, beta = 0;
  // Shared by the removal and the commands, and declared before both so that it outlives them.
  LoeschBox box;
  // Members are destroyed in reverse order, so the commands go first, then the removal, then the
  // marking engine they were built with.
  std::unique_ptr<MarkierEngine> markierung;
  std::unique_ptr<KatalogEntfernen> entfernen;
  std::unique_ptr<KatalogBlockBefehle> befehle;
  // Supplies the scripted replies, eingaben for input boxes and antworten for questions, and
  // records what was asked in eingabeGefragt and gefragt.
  kavro::test::BoxSkript boxen;
};

// The visible entries in menu order, "-" after a disabled one.
std::string Menue(const std::map<std::string, MenuePunkt>& m) {
  std::string s;
  // Walks the list of names rather than the map, whose own order is alphabetical and would hide a
  // wrong menu order.
  for (const char* name : PopBlockEintraege) {
    // at() throws if the state lacks a listed entry, so a forgotten entry fails the test instead
    // of passing as invisible.
    const MenuePunkt& p = m.at(name);
    if (!p.Sichtbar) continue;
    std::string kurz = name;
    // The longer prefix must be tried first: "mnuBlockNeu" becomes "Neu", whereas trying "mnu"
    // first would leave "BlockNeu". The break stops after one prefix is cut.
    for (const char* vor : {"mnuBlock", "mnu", "pop"})
      if (kurz.rfind(vor, 0) == 0) {
        kurz = kurz.substr(std::string(vor).size());
        break;
      }
    s += (s.empty() ? "" : " ") + kurz + (p.Frei ? "" : "-");
  }
  return s;
}

TEST_F(BlockBefehle, MenueNachMarkierungUndGeraet) {
  // The situation in which a heading gets its usual menu. The cases below copy it and change only
  // what they are about, so a differing result points to that change.
  PopBlockLage basis;
  basis.PlanOffen = true;
  basis.HatPlayer = true;
  basis.WochenplanWahlLeer = false;
  basis.PlayerAnzahl = 1;
  basis.DevCode = 209;
  basis.Clustergroesse = 16;
  basis.ControlerArt = 14;
  // Beschreibung is disabled even here because the basis leaves EPG off; the "EPG on" case is the
  // one that frees it.
  const std::string kopfVoll =
      "Neu Start Zeitmarke anHilfsliniesetzen Sendeplanentfernen Entfernen Umbenennen Beschreibung- Eigenschaften";
  struct Fall {
    const char* was;
    std::function<void(PopBlockLage&)> lage;
    int zeile;  // marked row; 0: none
    std::string erwartet;
  };
  const int kopf = Kopf(alpha);
  // The blocks are open, so the first item stands directly below its heading.
  const int item = kopf + 1;
  // An entry missing from the expected text is hidden, one with "-" is visible but disabled, and
  // an empty text means that the menu has nothing to show. The restore case also closes the plan,
  // which proves that a running restore brings the menu back without one, though with Start
  // disabled.
  const std::vector<Fall> faelle = {
      {"heading", [](PopBlockLage&) {}, kopf, kopfVoll},
      {"nothing marked", [](PopBlockLage&) {}, 0, "Neu"},
      {"time editor open", [](PopBlockLage& l) { l.ZeitEditorOffen = true; }, kopf, ""},
      {"no plan open", [](PopBlockLage& l) { l.PlanOffen = false; }, kopf, ""},
      {"restore runs", [](PopBlockLage& l) { l.PlanOffen = false; l.Wiederherstellung = true; }, kopf,
       "Neu Start- Zeitmarke anHilfsliniesetzen Sendeplanentfernen Entfernen Umbenennen Beschreibung- Eigenschaften"},
      {"empty week-plan choice", [](PopBlockLage& l) { l.WochenplanWahlLeer = true; }, kopf, ""},
      {"teletext-only device", [](PopBlockLage& l) { l.DevCode = 211; l.Clustergroesse = 1; }, kopf,
       "Entfernen Umbenennen Beschreibung- Eigenschaften"},
      {"two players", [](PopBlockLage& l) { l.PlayerAnzahl = 2; }, kopf,
       "Neu Start- Zeitmarke anHilfsliniesetzen- Sendeplanentfernen Entfernen Umbenennen Beschreibung- Eigenschaften"},
      {"cluster size 8", [](PopBlockLage& l) { l.Clustergroesse = 8; }, kopf,
       "Neu Start Zeitmarke- anHilfsliniesetzen- Sendeplanentfernen- Entfernen Umbenennen Beschreibung- Eigenschaften"},
      {"halted", [](PopBlockLage& l) { l.Angehalten = true; }, kopf,
       "Neu Start- Zeitmarke anHilfsliniesetzen- Sendeplanentfernen Entfernen Umbenennen Beschreibung- Eigenschaften"},
      {"channel plan", [](PopBlockLage& l) { l.Wochenplan = 265280; }, kopf,
       "Neu Start- Zeitmarke anHilfsliniesetzen- Sendeplanentfernen Entfernen Umbenennen Beschreibung- Eigenschaften"},
      {"EPG on", [](PopBlockLage& l) { l.CreateEPG = true; l.EPGPanelFrei = true; }, kopf,
       "Neu Start Zeitmarke anHilfsliniesetzen Sendeplanentfernen Entfernen Umbenennen Beschreibung Eigenschaften"},
      {"player logo", [](PopBlockLage& l) { l.PlayerLogo = true; }, kopf,
       "Neu Start Zeitmarke anHilfsliniesetzen Sendeplanentfernen LogoAusblenden Entfernen Umbenennen Beschreibung- "
       "Eigenschaften"},
      {"item", [](PopBlockLage&) {}, item,
       "Neu DateienVerschieben DateienKopieren DateienEinfuegen Entfernen Umbenennen"},
      {"item, time column", [](PopBlockLage& l) { l.AktuelleSpalte = TabelleBlock.ColZeit; }, item,
       "Neu DateienVerschieben DateienKopieren DateienEinfuegen Entfernen"},
      {"item, teletext editing", [](PopBlockLage& l) { l.VideotextBearbeiten = true; }, item,
       "Neu DateienVerschieben DateienKopieren DateienEinfuegen Entfernen Umbenennen Kanalbildaktualisieren-"},
      {"heading with clipboard", [](PopBlockLage& l) { l.ZwischenablageVoll = true; }, kopf,
       "Neu Start Zeitmarke anHilfsliniesetzen DateienEinfuegen Sendeplanentfernen Entfernen Umbenennen "
       "Beschreibung- Eigenschaften"},
  };
  for (const Fall& f : faelle) {
    // A fresh copy per case, so that no change leaks into the next one.
    PopBlockLage l = basis;
    f.lage(l);
    // Markieren can't be used for this case since it needs at least one row, so the marks are
    // cleared by hand.
    if (f.zeile == 0) {
      for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
        if (auto* o = katalog->grdBlock.Objekt(r)) o->Markiert = false;
    } else {
      Markieren({f.zeile});
    }
    EXPECT_EQ(Menue(PopBlockZustand(l, katalog->grdBlock)), f.erwartet) << f.was;
  }

  // Captions: "Umbenennen ..." on a heading, "Umbenennen" on items.
  Markieren({kopf});
  EXPECT_EQ(PopBlockZustand(basis, katalog->grdBlock).at("mnuBlockUmbenennen").Text, GetTextSprache(847) + " ...");
  Markieren({item});
  EXPECT_EQ(PopBlockZustand(basis, katalog->grdBlock).at("mnuBlockUmbenennen").Text, GetTextSprache(847));
  // A player's autostart heading can be neither hidden nor renamed; a block
  // without items cannot be started.
  katalog->grdBlock.Objekt(kopf)->Player = -1;
  // Together with the player number set above, this changes three entries against kopfVoll: Start,
  // Entfernen and Umbenennen stay visible but become disabled.
  katalog->grdBlock.SetCell(TabelleBlock.ColNr, kopf, GetTextSprache(400));
  Markieren({kopf});
  EXPECT_EQ(Menue(PopBlockZustand(basis, katalog->grdBlock)),
            "Neu Start- Zeitmarke anHilfsliniesetzen Sendeplanentfernen Entfernen- Umbenennen- Beschreibung- "
            "Eigenschaften");
}

TEST_F(BlockBefehle, NeuerBlockNameGeprueft) {
  // Index 1 picks the second element, 2, and the new block is expected to carry that value as its
  // Player.
  hauptfenster->wochenplan.iWochenplanArray = {0, 2};
  hauptfenster->wochenplan.Index = 1;
  // The first two replies are refused and lead to another box. The third is accepted although it
  // begins with the reserved word, since only the whole name is reserved.
  boxen.eingaben = {"AUTOSTART", "", "Autostart_1 &amp; mehr"};
  std::string name = "Vorschlag";
  // Rows count from 0, so the old row count is also the index of the row to be appended.
  const int vorher = katalog->grdBlock.RowCount();
  const std::int32_t id = befehle->NeuerBlockERstellen(name);
  ASSERT_GT(id, 0);
  // The caller gets the name back as typed, while the stored name below has "&amp;" turned into
  // "&".
  EXPECT_EQ(name, "Autostart_1 &amp; mehr");
  ASSERT_EQ(boxen.eingabeGefragt.size(), 3u);
  const auto& g = boxen.eingabeGefragt;
  EXPECT_EQ(g[0].caption, GetTextSprache(431));
  EXPECT_EQ(g[0].prompt, GetTextSprache(432));
  EXPECT_EQ(g[0].vorgabe, "Vorschlag");
  EXPECT_EQ(g[1].caption, GetTextSprache(433));
  EXPECT_EQ(g[1].prompt, GetTextSprache(434) + "AUTOSTART" + GetTextSprache(435));
  // After a reserved name the next box offers the refused text again, so the user can edit it.
  EXPECT_EQ(g[1].vorgabe, "AUTOSTART");
  EXPECT_EQ(g[2].caption, GetTextSprache(436));
  EXPECT_EQ(g[2].prompt, GetTextSprache(437));

  common::cBlock b;
  ASSERT_TRUE(b.LadenBlockID(id));
  EXPECT_EQ(b.Name, "Autostart_1 & mehr");
  // The three EPG texts start as copies of the decoded name, not of the typed one.
  EXPECT_EQ(b.EPGTitel, b.Name);
  EXPECT_EQ(b.EPGUntertitel, b.Name);
  EXPECT_EQ(b.EPGBeschreibung, b.Name);
  EXPECT_EQ(b.Farbe, hauptfenster->farben.Farbe1);
  EXPECT_EQ(b.Player, 2);
  // The transfer window's block choices offer the new block.
  EXPECT_EQ(transfer->protokoll.anzahl("BlockKombosFreigeben"), 1u);
  // The heading at the end, marked alone and current, with "(0)".
  ASSERT_EQ(katalog->grdBlock.RowCount(), vorher + 1);
  const int r = vorher;
  const auto* o = katalog->grdBlock.Objekt(r);
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->block && o->Markiert);
  EXPECT_EQ(o->blockid, id);
  EXPECT_FALSE(katalog->grdBlock.Objekt(Kopf(alpha))->Markiert);
  EXPECT_EQ(katalog->grdBlock.Row, r);
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColName, r), "Autostart_1 & mehr");
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColNr, r), GetTextSprache(399));
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);

  // Cancel: -2 and nothing stored; a teletext-only device: 0 without a box.
  boxen.eingaben = {std::nullopt};
  std::string zweiter;
  EXPECT_EQ(befehle->NeuerBlockERstellen(zweiter), -2);
  EXPECT_EQ(katalog->grdBlock.RowCount(), vorher + 1);
  common::Zustand().oKavro.DevCode = 211;
  common::Zustand().oKavro.Clustergroesse = 1;
  // Taken after the cancelled attempt, so the comparison below shows that neither refused call
  // opened another box.
  const std::size_t gefragt = boxen.eingabeGefragt.size();
  EXPECT_EQ(befehle->NeuerBlockERstellen(zweiter), 0);
  EXPECT_EQ(befehle->BlockNeu("X"), 0);
  EXPECT_EQ(boxen.eingabeGefragt.size(), gefragt);
}

TEST_F(BlockBefehle, UmbenennenEinesBlocks) {
  Markieren({Kopf(beta)});
  // An empty name and a reserved one are refused with different boxes. The lower-case spelling
  // here, against capitals in the test for new blocks, shows that case doesn't matter.
  boxen.eingaben = {"", "autostart", "Gamma"};
  befehle->BlockUmbenennen();
  ASSERT_EQ(boxen.eingabeGefragt.size(), 3u);
  EXPECT_EQ(boxen.eingabeGefragt[0].caption, GetTextSprache(440));
  EXPECT_EQ(boxen.eingabeGefragt[0].vorgabe, "Beta");
  EXPECT_EQ(boxen.eingabeGefragt[1].caption, GetTextSprache(447));
  EXPECT_EQ(boxen.eingabeGefragt[1].prompt, GetTextSprache(448));
  EXPECT_EQ(boxen.eingabeGefragt[2].caption, GetTextSprache(442));
  EXPECT_EQ(boxen.eingabeGefragt[2].prompt, GetTextSprache(443) + "autostart" + GetTextSprache(444));
  common::cBlock b;
  ASSERT_TRUE(b.LadenBlockID(beta));
  EXPECT_EQ(b.Name, "Gamma");
  // The name is held twice in the grid, in the row object and in the cell text, and both must
  // follow the stored name.
  EXPECT_EQ(katalog->grdBlock.Objekt(Kopf(beta))->Name, "Gamma");
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColName, Kopf(beta)), "Gamma");
  EXPECT_EQ(hauptfenster->protokoll.von("BlockAnzeigeAktualisieren"),
            std::vector<std::string>{"BlockAnzeigeAktualisieren(" + std::to_string(beta) + ")"});
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  EXPECT_EQ(transfer->protokoll.anzahl("BlockKombosFreigeben"), 1u);

  // Cancel keeps the name; an item row opens the inline editor on the name.
  boxen.eingaben = {std::nullopt};
  befehle->BlockUmbenennen();
  ASSERT_TRUE(b.LadenBlockID(beta));
  EXPECT_EQ(b.Name, "Gamma");
  std::vector<std::pair<int, int>> editor;
  // The callback stands in for the real editor and only notes row and column. It writes to a local
  // list, so it must not be called after this test ends.
  befehle->InlineEditorOeffnen = [&](int z, int s) { editor.emplace_back(z, s); };
  Markieren({Kopf(alpha) + 1});
  katalog->grdBlock.Col = TabelleBlock.ColName;
  befehle->BlockUmbenennen();
  EXPECT_EQ(editor, (std::vector<std::pair<int, int>>{{Kopf(alpha) + 1, TabelleBlock.ColName}}));
}

TEST_F(BlockBefehle, LetztenBlockAusblenden) {
  // Only "Beta" shown: hiding it leaves the title row and one hidden row.
  katalog->Blockzustand = {{beta, false, true}};
  // With only 0 in the week-plan list, Alpha, moved to player 1 below, no longer belongs to the
  // displayed plan.
  hauptfenster->wochenplan.iWochenplanArray = {0};
  {
    common::cBlock a;
    ASSERT_TRUE(a.LadenBlockID(alpha));
    a.Player = 1;  // another week plan
    // Must be saved before Laden, which builds the grid from the store.
    a.Speichern();
  }
  Laden();
  ASSERT_EQ(Kopf(alpha), 0);
  ASSERT_GT(Kopf(beta), 0);
  // The player's autostart heading (loading made one) is left out: "Beta"
  // is the grid's only block.
  ASSERT_LT(katalog->grdBlock.Objekt(1)->Player, 0);
  katalog->grdBlock.ZeileLoeschen(1);
  Markieren({Kopf(beta)});
  // The first Yes confirms the command, the second the removal of a block that is still in the
  // plan.
  boxen.antworten({texts::kIdYes, texts::kIdYes});
  befehle->BlockLoeschen(false);
  ASSERT_EQ(boxen.gefragt.size(), 2u);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(370) + " \"Beta\" " + GetTextSprache(691) + " " +
                                       GetTextSprache(1144) + "\r\n");
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(901) + " " + GetTextSprache(380));
  EXPECT_NE(boxen.gefragt[1].text.find(GetTextSprache(377)), std::string::npos);
  EXPECT_FALSE(BlockDa(beta));
  EXPECT_EQ(PlanAnzahl(beta), 0);
  EXPECT_EQ(Reihen(beta), 0);
  EXPECT_EQ(katalog->grdBlock.RowCount(), 2);
  // A negative height hides the row. It has no row object either, so code that walks the grid has
  // to check for null.
  EXPECT_LT(katalog->grdBlock.RowHeight(1), 0);
  EXPECT_EQ(katalog->grdBlock.Objekt(1), nullptr);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("UndoZuruecksetzen"), 1u);
  // The removal from the plan showed its progress, cancellable.
  EXPECT_EQ(fortschritt.von("AbbrechenFreigeben"), std::vector<std::string>{"AbbrechenFreigeben(true)"});
  EXPECT_EQ(fortschritt.anzahl("Zeigen"), 1u);
  EXPECT_EQ(transfer->protokoll.anzahl("BlockKombosFreigeben"), 1u);
}

TEST_F(BlockBefehle, ZweiVerplanteBloeckeEinerLaeuft) {
  hauptfenster->aktuelleBloecke = {alpha};
  Markieren({Kopf(alpha), Kopf(beta)});
  // Replies in the order of the boxes: Yes to the command, Yes for Alpha, OK to the notice that
  // refuses it, Yes for Beta.
  boxen.antworten({texts::kIdYes, texts::kIdYes, texts::kIdOk, texts::kIdYes});
  befehle->BlockLoeschen(false);
  // Asked once, then for each planned block; the playing one is refused.
  ASSERT_EQ(boxen.gefragt.size(), 4u);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(805) + " 2 " + GetTextSprache(806) + " " + GetTextSprache(691) +
                                       " " + GetTextSprache(1234) + "\r\n");
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(840) + " " + GetTextSprache(380));
  EXPECT_EQ(boxen.gefragt[1].text, GetTextSprache(376) + " \"Alpha\" " + GetTextSprache(377) + "\r\n" +
                                       GetTextSprache(378) + "\r\n" + GetTextSprache(379) + " " +
                                       GetTextSprache(691) + " " + GetTextSprache(372));
  EXPECT_EQ(boxen.gefragt[2].text, GetTextSprache(373) + " \"Alpha\" " + GetTextSprache(251) + " " +
                                       GetTextSprache(691) + " " + GetTextSprache(374));
  EXPECT_NE(boxen.gefragt[3].text.find("\"Beta\""), std::string::npos);
  // Alpha must be wholly untouched, with its placement and both items kept, although its question
  // was answered with Yes. The refusal also doesn't stop Beta from being deleted.
  EXPECT_TRUE(BlockDa(alpha));
  EXPECT_EQ(PlanAnzahl(alpha), 1);
  EXPECT_EQ(Reihen(alpha), 2);
  EXPECT_GT(Kopf(alpha), 0);
  EXPECT_FALSE(BlockDa(beta));
  EXPECT_EQ(PlanAnzahl(beta), 0);
  EXPECT_EQ(Reihen(beta), 0);
  EXPECT_EQ(Kopf(beta), 0);
  // The row left is marked alone and current.
  const int r = katalog->grdBlock.Row;
  ASSERT_NE(katalog->grdBlock.Objekt(r), nullptr);
  EXPECT_TRUE(katalog->grdBlock.Objekt(r)->Markiert);
}

TEST_F(BlockBefehle, LoeschenVirtuellOderLaufendOderNein) {
  // Deleting from the device in virtual mode is refused before any question.
  common::Zustand().oKavro.Offline = true;
  Markieren({Kopf(alpha)});
  befehle->BlockLoeschen(true);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(2557));
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(2558));
  common::Zustand().oKavro.Offline = false;

  // One playing block: asked, then refused; No: nothing either.
  for (const bool laeuft : {true, false}) {
    // The record grows with every box, so it is emptied to let the count below apply to this pass
    // alone.
    boxen.gefragt.clear();
    hauptfenster->aktuelleBloecke = laeuft ? std::vector<std::int32_t>{alpha} : std::vector<std::int32_t>{};
    boxen.antworten({laeuft ? texts::kIdYes : texts::kIdNo, texts::kIdOk});
    befehle->BlockLoeschen(false);
    // Yes leads to a second box, the refusal; No ends the command after the first.
    EXPECT_EQ(boxen.gefragt.size(), laeuft ? 2u : 1u);
    EXPECT_TRUE(BlockDa(alpha));
    EXPECT_EQ(PlanAnzahl(alpha), 1);
    EXPECT_EQ(Reihen(alpha), 2);
  }
  // Undo is reset only when something was really deleted, as in the test that hides the last
  // block.
  EXPECT_EQ(hauptfenster->protokoll.anzahl("UndoZuruecksetzen"), 0u);
}

// "an Hilfslinie setzen" on a heading queues every marked heading in grid
// order (item rows are no blocks); on an item row it queues nothing.
TEST_F(BlockBefehle, MarkierteBloeckeAnDieHilfslinie) {
  const int a = Kopf(alpha), b = Kopf(beta);
  // Marked with Beta first and an item row included, yet the queue below holds Alpha, then Beta,
  // and nothing for the item.
  Markieren({b, a, a + 1});
  // Audio is set on Beta's heading alone, so the check that Alpha's entry has none shows that the
  // values are taken per heading.
  katalog->grdBlock.Objekt(b)->Audio = true;
  katalog->grdBlock.Objekt(b)->AudioNr = 3;
  katalog->grdBlock.Row = b;
  ASSERT_TRUE(befehle->BlockAnHilfslinieSetzen());
  // One call adds one group, which holds both blocks, rather than one group per block.
  ASSERT_EQ(hauptfenster->hilfslinie.size(), 1u);
  const auto& q = hauptfenster->hilfslinie[0];
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].BlockID, alpha);
  EXPECT_EQ(q[0].Name, "Alpha");
  EXPECT_FALSE(q[0].Audio);
  EXPECT_EQ(q[1].BlockID, beta);
  EXPECT_TRUE(q[1].Audio);
  EXPECT_EQ(q[1].AudioNr, 3);

  // Only the current row moves; both headings stay marked. The refusal therefore depends on the
  // current row, not on the marks.
  katalog->grdBlock.Row = a + 1;
  EXPECT_FALSE(befehle->BlockAnHilfslinieSetzen());
  EXPECT_EQ(hauptfenster->hilfslinie.size(), 1u);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
