// Moving and copying plan entries apart from the window: which entries the
// block menu shows and enables, where the drag images stand, the target
// column, the append-or-move decision and its status texts; copy, cut and
// BlockVerschieben on real tables in memory with scripted boxes.
#include "planner/weekplan/PlanZiehen.h"

#include <gtest/gtest.h>

#include "common/texts/MsgBox.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/PlanBearbeitungFixture.h"

namespace kavro::test {
namespace {

using P = PopBlockPunkt;

// Every visible entry, and which of them are enabled, as "name" / "name-".
std::string Menue(const PopBlockZustand& z) {
  // The entries come in the order PopBlockEintraege() gives them, so one string comparison checks
  // visibility, enabling and order together. Hidden entries leave no trace in the string, while a
  // visible but disabled one keeps its name and gains a trailing "-". With nothing visible the
  // result is empty.
  std::string r;
  for (const PopBlockEintrag& e : PopBlockEintraege()) {
    if (!z.sichtbar(e.punkt)) continue;
    if (!r.empty()) r += " ";
    r += std::string(e.name) + (z.frei(e.punkt) ? "" : "-");
  }
  return r;
}

// Baseline for the right-click cases: one marked entry with a duration, one player entry and EPG
// on. Each case copies it and changes only the fields it is about, so a difference from the plain
// menu comes from those fields. Changing a value here shifts the expected strings of all the cases
// built on it.
PopBlockLage Rechtsklick() {
  PopBlockLage l;
  l.AnzahlMarkiert = 1;
  l.ZelleDauerOriginal = 1500;
  l.PlayerEintraege = 1;
  l.ReglerArt = 14;
  l.EPGAn = true;
  return l;
}

TEST(PopBlock, EintraegeNachLage) {
  struct Fall {
    const char* was;
    PopBlockLage lage;
    std::string menue;
  };
  // A drag with a target offers four entries. The variants below separate two effects on
  // popVerschiebenHierher: a target that is marked itself or is the current block only disables
  // it, while an inactive target, or none at all, hides it. The two time mark entries and
  // popAbbrechen stay enabled in all of them.
  PopBlockLage gezogen;
  gezogen.BlockGezogen = true;
  gezogen.ZielGesetzt = true;
  gezogen.ZielID = 7;
  PopBlockLage gezogenAufMarkierten = gezogen;
  gezogenAufMarkierten.ZielIstMarkiert = true;
  PopBlockLage gezogenAufAktuellen = gezogen;
  gezogenAufAktuellen.ZielIstAktuellerBlock = true;
  PopBlockLage gezogenAufInaktiven = gezogen;
  gezogenAufInaktiven.ZielInaktiv = true;
  PopBlockLage gezogenOhneZiel;
  gezogenOhneZiel.BlockGezogen = true;
  PopBlockLage spielt = Rechtsklick();
  spielt.ZelleLaeuft = true;
  PopBlockLage kopiert = Rechtsklick();
  kopiert.ListenGefuellt = true;
  // Three entries of one chain with its main entry keep popZeitmarke enabled, but the clicked cell
  // is a chained one, which disables popEPGbearbeiten and popEigenschaften. The next two cases
  // each break one half of the first condition: entries of two chains, or a chain without its main
  // entry, both disable popZeitmarke. Clearing ZelleUnterblock in zweiKetten brings the other two
  // entries back.
  PopBlockLage kette = Rechtsklick();
  kette.AnzahlMarkiert = 3;
  kette.ZelleUnterblock = true;
  kette.MarkierteEineKette = true;
  kette.MarkierteMitHaupt = true;
  PopBlockLage zweiKetten = kette;
  zweiKetten.ZelleUnterblock = false;
  zweiKetten.MarkierteEineKette = false;
  PopBlockLage nurUnterbloecke = kette;
  nurUnterbloecke.MarkierteMitHaupt = false;
  // Gehalten and the zero duration are set together, so this case shows their joint effect:
  // popBlockStart and popBlockHilfslinie are disabled while the rest matches a plain right click.
  // It does not tell which field disables which entry.
  PopBlockLage gehalten = Rechtsklick();
  gehalten.Gehalten = true;
  gehalten.ZelleDauerOriginal = 0;
  PopBlockLage zweiPlayer = Rechtsklick();
  zweiPlayer.PlayerEintraege = 2;
  zweiPlayer.EPGAn = false;
  // Only the plan number differs from the baseline, and only popBlockHilfslinie reacts: it is
  // disabled, while popBlockStart stays enabled, unlike in the case with two players.
  PopBlockLage kanal = Rechtsklick();
  kanal.SenderID = 10000;
  PopBlockLage gesperrt = Rechtsklick();
  gesperrt.ManuellGesperrt = true;
  gesperrt.ReglerArt = 3;

  // Kept in a variable because it is compared twice: once as a case of its own, and once after a
  // drag state has been handed in as the previous state.
  const std::string rechts =
      "popBlockbearbeiten popDateiFenster popBlockStart popZeitmarke popBlockHilfslinie popBlockkopieren "
      "popBlockausschneiden popBlockEinfuegen- popBlockEinfuegenZeitmarke- popBlockloeschen popEPGbearbeiten "
      "popEigenschaften";
  const Fall faelle[] = {
      {"drag onto another block", gezogen,
       "popVerschiebenHierher popVerschiebenZeitmarke popKopierenZeitmarke popAbbrechen"},
      {"drag onto a dragged entry", gezogenAufMarkierten,
       "popVerschiebenHierher- popVerschiebenZeitmarke popKopierenZeitmarke popAbbrechen"},
      {"drag onto the current block", gezogenAufAktuellen,
       "popVerschiebenHierher- popVerschiebenZeitmarke popKopierenZeitmarke popAbbrechen"},
      {"drag onto an inactive row", gezogenAufInaktiven, "popVerschiebenZeitmarke popKopierenZeitmarke popAbbrechen"},
      {"drag onto free time", gezogenOhneZiel, "popVerschiebenZeitmarke popKopierenZeitmarke popAbbrechen"},
      {"right click", Rechtsklick(), rechts},
      {"right click on the playing block", spielt, ""},
      {"right click with entries to paste", kopiert,
       "popBlockbearbeiten popDateiFenster popBlockStart popZeitmarke popBlockHilfslinie popBlockkopieren "
       "popBlockausschneiden popBlockEinfuegen popBlockEinfuegenZeitmarke popBlockloeschen popEPGbearbeiten "
       "popEigenschaften"},
      {"a chain marked, right click on a chained cell", kette,
       "popBlockbearbeiten popDateiFenster popBlockStart popZeitmarke popBlockHilfslinie popBlockkopieren "
       "popBlockausschneiden popBlockEinfuegen- popBlockEinfuegenZeitmarke- popBlockloeschen popEPGbearbeiten- "
       "popEigenschaften-"},
      {"several of two chains", zweiKetten,
       "popBlockbearbeiten popDateiFenster popBlockStart popZeitmarke- popBlockHilfslinie popBlockkopieren "
       "popBlockausschneiden popBlockEinfuegen- popBlockEinfuegenZeitmarke- popBlockloeschen popEPGbearbeiten "
       "popEigenschaften"},
      {"several chained entries only", nurUnterbloecke,
       "popBlockbearbeiten popDateiFenster popBlockStart popZeitmarke- popBlockHilfslinie popBlockkopieren "
       "popBlockausschneiden popBlockEinfuegen- popBlockEinfuegenZeitmarke- popBlockloeschen popEPGbearbeiten- "
       "popEigenschaften-"},
      {"halted, endless block", gehalten,
       "popBlockbearbeiten popDateiFenster popBlockStart- popZeitmarke popBlockHilfslinie- popBlockkopieren "
       "popBlockausschneiden popBlockEinfuegen- popBlockEinfuegenZeitmarke- popBlockloeschen popEPGbearbeiten "
       "popEigenschaften"},
      {"two players, EPG off", zweiPlayer,
       "popBlockbearbeiten popDateiFenster popBlockStart- popZeitmarke popBlockHilfslinie- popBlockkopieren "
       "popBlockausschneiden popBlockEinfuegen- popBlockEinfuegenZeitmarke- popBlockloeschen popEPGbearbeiten- "
       "popEigenschaften"},
      {"a channel's plan 10000", kanal,
       "popBlockbearbeiten popDateiFenster popBlockStart popZeitmarke popBlockHilfslinie- popBlockkopieren "
       "popBlockausschneiden popBlockEinfuegen- popBlockEinfuegenZeitmarke- popBlockloeschen popEPGbearbeiten "
       "popEigenschaften"},
      {"manual starts locked, no EPG device", gesperrt,
       "popBlockbearbeiten popDateiFenster popBlockStart popZeitmarke popBlockHilfslinie- popBlockkopieren "
       "popBlockausschneiden popBlockEinfuegen- popBlockEinfuegenZeitmarke- popBlockloeschen popEPGbearbeiten- "
       "popEigenschaften"},
  };
  // Each case starts from a fresh PopBlockAnfang(), so no case depends on the one before it.
  // Leer() has to agree with the empty string, which only the playing block expects; was names the
  // failing case in the output.
  for (const Fall& f : faelle) {
    const PopBlockZustand z = PopBlockEntscheiden(f.lage, PopBlockAnfang());
    EXPECT_EQ(Menue(z), f.menue) << f.was;
    EXPECT_EQ(z.Leer(), f.menue.empty()) << f.was;
  }
  // A right click after a drag shows the plain entries again.
  const PopBlockZustand nachZug = PopBlockEntscheiden(gezogen, PopBlockAnfang());
  // nachZug goes in as the previous state, with the drag entries visible. The result must equal
  // the plain menu, so the decision has to hide those entries again and not merely add the
  // right-click ones.
  EXPECT_EQ(Menue(PopBlockEntscheiden(Rechtsklick(), nachZug)), rechts);
  // The "..." button's delete caption.
  EXPECT_EQ(LoeschenCaptionText(true, 2), 810);
  // Both conditions are needed for 810: the flag and more than one entry. One entry with the flag,
  // or three without it, give 809.
  EXPECT_EQ(LoeschenCaptionText(true, 1), 809);
  EXPECT_EQ(LoeschenCaptionText(false, 3), 809);
}

// Builds a cell without tables or grids. A haupt that differs from id makes it a chained entry of
// that main entry. iSortierung puts the day before the time: a day has 2160000 frames, less than
// the factor 10000000, so an entry of a later day sorts behind every entry of an earlier one.
TabellenObjekt Zelle(std::int32_t id, std::int32_t haupt, std::int32_t tag, std::int32_t zeit, std::int32_t dauer,
                     std::int32_t sender = 0) {
  auto o = std::make_shared<TTabellenObject>();
  o->ID = id;
  o->HauptBlockID = haupt;
  o->bUnterblock = haupt != id;
  o->Tag = tag;
  o->Zeit = zeit;
  o->iDauer = dauer;
  o->SenderID = sender;
  o->iSortierung = tag * 10000000 + zeit;
  o->Text = o->Name = "B" + std::to_string(id);
  o->BlockID = 1;
  return o;
}

// Kept layout: the images stand as the entries will land (by time, main
// entries at their distance, chained ones directly behind); the entry under
// the panel keeps the panel's top. Stacked: one after the other.
TEST(ZiehBoxen, LageHaeltAbstaendeOderStapelt) {
  const std::int32_t zoom = 2;
  const auto a = Zelle(1, 1, 2, Frames(10, 0), Frames(0, 20));
  const auto ak = Zelle(2, 1, 2, Frames(10, 20), Frames(0, 10));
  const auto c = Zelle(3, 3, 2, Frames(11, 0), Frames(0, 15));
  // Marked 11:00 first: the images still begin with 10:00.
  const auto reihe = ZiehBoxenReihenfolge({c, a, ak});
  ASSERT_EQ(reihe.size(), 3u);
  EXPECT_EQ(reihe[0]->ID, 1);
  EXPECT_EQ(reihe[2]->ID, 3);
  // Index 2 is the 11:00 entry, the one under the panel, and 500 is the panel's top. The other
  // boxes are placed relative to it: the 10:00 entry stands one hour's pixels higher, and its
  // chained entry begins where that box ends. The anchor's own box is laid out but not visible.
  const auto boxen = ZiehBoxenLegen(reihe, 2, 500, zoom);
  ASSERT_EQ(boxen.size(), 3u);
  EXPECT_EQ(boxen[2].Oben, 500);
  EXPECT_FALSE(boxen[2].Sichtbar);
  EXPECT_TRUE(boxen[0].Sichtbar);
  EXPECT_EQ(boxen[2].Oben - boxen[0].Oben, ZeitInPixel(Frames(1, 0), zoom));
  EXPECT_EQ(boxen[1].Oben, boxen[0].Oben + boxen[0].Hoehe);
  EXPECT_EQ(boxen[0].Hoehe, ZeitInPixel(Frames(0, 20), zoom));

  // Stacking is chosen as soon as the entries do not share one day of one plan. Monday against
  // Tuesday is enough, and so is the same day with SenderID 1 against 0; three entries of the same
  // day and plan keep their distances.
  const auto montag = Zelle(4, 4, 1, Frames(23, 0), Frames(0, 30));
  EXPECT_TRUE(ZiehBoxenStapeln({a, montag}));
  EXPECT_TRUE(ZiehBoxenStapeln({a, Zelle(5, 5, 2, Frames(12, 0), 1500, 1)}));  // another week plan
  EXPECT_FALSE(ZiehBoxenStapeln({a, ak, c}));
  // Stacked keeps the marking order; the panel's entry anchors it.
  const auto stapel = ZiehBoxenReihenfolge({c, montag});
  EXPECT_EQ(stapel[0]->ID, 3);
  const auto gestapelt = ZiehBoxenLegen(stapel, 1, 300, zoom);
  // The anchor is now the second box, so the one before it is laid upwards and ends exactly at
  // 300. The Tuesday entry stays in front although Monday is earlier, because it was marked first.
  EXPECT_EQ(gestapelt[1].Oben, 300);
  EXPECT_EQ(gestapelt[0].Oben + gestapelt[0].Hoehe, 300);
}

TEST(ZiehZiel, SpalteAnhaengenUndStatus) {
  // Three columns 100 wide from x = 50, the second hidden.
  const std::vector<SpaltenBereich> spalten{{50, 100, true}, {150, 100, false}, {250, 100, true}};
  struct Fall {
    std::int32_t x;
    bool links;
    int spalte;
  };
  // The result counts columns from 1, and 0 means none. With links set, a visible column also
  // catches 10 pixels on either side: column 1 begins at 50, so 40 hits and 39 misses; column 3
  // ends at 350, so 359 hits and 360 misses. Without links only the column's own range counts. The
  // hidden column catches nothing: 155 still belongs to column 1's margin, and 200 gives 0.
  const Fall faelle[] = {{45, true, 1},  {45, false, 0}, {40, true, 1},   {39, true, 0},   {149, false, 1},
                         {155, true, 1}, {200, true, 0}, {245, true, 3},  {245, false, 0}, {359, true, 3},
                         {360, true, 0}, {250, false, 3}};
  for (const Fall& f : faelle) EXPECT_EQ(ZielSpalte(f.x, spalten, f.links), f.spalte) << f.x << " " << f.links;
  // Side by side: a column's own range beats its neighbour's margin.
  const std::vector<SpaltenBereich> nachbarn{{0, 100, true}, {100, 100, true}};
  // The margins overlap here: 100 lies in column 1's margin but is column 2's first pixel, and 95
  // lies in column 2's margin but inside column 1. Own ranges therefore have to be tested for all
  // columns before any margin is.
  const Fall seite[] = {{100, true, 2}, {95, true, 1}, {-5, true, 1}, {205, true, 2}, {205, false, 0}, {99, false, 1}};
  for (const Fall& f : seite) EXPECT_EQ(ZielSpalte(f.x, nachbarn, f.links), f.spalte) << f.x << " " << f.links;

  // The targets differ from the dragged entry in one respect each: fremd belongs to another chain,
  // kette has the dragged entry as its main entry, laeuft is playing and inaktiv is inactive.
  const auto gezogen = Zelle(1, 1, 2, Frames(10, 0), Frames(0, 15));
  const auto fremd = Zelle(5, 5, 3, Frames(9, 0), Frames(0, 15));
  const auto kette = Zelle(6, 1, 2, Frames(10, 15), Frames(0, 15));
  auto laeuft = Zelle(7, 7, 3, Frames(8, 0), Frames(0, 15));
  laeuft->bLaeuft = true;
  auto inaktiv = Zelle(8, 8, 3, Frames(7, 0), Frames(0, 15));
  inaktiv->bInaktiv = true;
  Maustasten links{.Links = true};
  Maustasten linksAlt{.Links = true, .Alt = true};
  Maustasten rechts{.Rechts = true};
  Maustasten rechtsAlt{.Rechts = true, .Alt = true};
  // The left button moves by time unless Alt is held, and the last argument switches even that
  // off. The right button appends without Alt, except onto the dragged entry's own chain, where
  // Alt is needed. Alt does not help with a playing or inactive target, nor with no target at all.
  EXPECT_FALSE(ZiehAnhaengen(fremd.get(), *gezogen, links, false));
  EXPECT_TRUE(ZiehAnhaengen(fremd.get(), *gezogen, linksAlt, false));
  EXPECT_FALSE(ZiehAnhaengen(fremd.get(), *gezogen, linksAlt, true));
  EXPECT_FALSE(ZiehAnhaengen(laeuft.get(), *gezogen, linksAlt, false));
  EXPECT_TRUE(ZiehAnhaengen(fremd.get(), *gezogen, rechts, false));
  EXPECT_FALSE(ZiehAnhaengen(kette.get(), *gezogen, rechts, false));
  EXPECT_TRUE(ZiehAnhaengen(kette.get(), *gezogen, rechtsAlt, false));
  EXPECT_FALSE(ZiehAnhaengen(inaktiv.get(), *gezogen, rechtsAlt, false));
  EXPECT_FALSE(ZiehAnhaengen(nullptr, *gezogen, rechtsAlt, false));

  // The last argument is in minutes of the day: 615 becomes 10:15 and 61 becomes 01:01, with
  // leading zeros. Appending shows the name and ignores the time, moving does the opposite, and
  // the count appears only from two entries on.
  EXPECT_EQ(ZiehStatusText(true, 1, "News", 600), "Block anfügen an: News");
  EXPECT_EQ(ZiehStatusText(false, 1, "News", 615), "Block verschieben nach Uhrzeit: 10:15");
  EXPECT_EQ(ZiehStatusText(true, 3, "News", 600), "3 Blöcke anfügen an: News");
  EXPECT_EQ(ZiehStatusText(false, 2, "News", 61), "2 Blöcke verschieben nach Uhrzeit: 01:01");
}

// Copy, cut and BlockVerschieben on real tables.
class PlanZiehenTest : public PlanBearbeitungTest {
 protected:
  // The base SetUp has to run first, since bearbeitung must exist before it is passed on. The
  // callbacks capture the fixture and read spielt at the time of the call, so a test can let an
  // entry start or stop playing after ziehen was built.
  void SetUp() override {
    PlanBearbeitungTest::SetUp();
    PlanZiehenQuellen q;
    q.Status = [this](int panel, const std::string& text) { status[panel] = text; };
    q.WirdAusgespielt = [this](const TTabellenObject& o) { return o.ID == spielt; };
    q.BoxenWeg = [this] { ++beendet; };
    ziehen = std::make_unique<PlanZiehen>(*bearbeitung, q);
  }
  // spalte counts from 1 and Grids from 0, hence the subtraction. The cell is looked up in the
  // built grids, so Bauen() has to come first, and again after the grids are rebuilt. Successive
  // calls add to the marking, and the last entry marked becomes AktuellesObjekt.
  void Markieren(std::int32_t id, int spalte) {
    const TabellenObjekt o = Zelle(id, spalte);
    bearbeitung->Selektion.BlockSelektieren(id, modell->Grids[static_cast<std::size_t>(spalte - 1)], false, true, o);
    bearbeitung->Selektion.AktuellesObjekt = o;
  }

  std::unique_ptr<PlanZiehen> ziehen;
  std::map<int, std::string> status;
  // ID of the entry that counts as playing; 0 stands for none.
  std::int32_t spielt = 0;
  // Counts the BoxenWeg calls, which shows that an action ended the drag even when it changed
  // nothing.
  int beendet = 0;
};

// Two entries copied show their count; a paste at another time inserts
// copies and leaves the originals.
TEST_F(PlanZiehenTest, KopierenZweierUndEinfuegen) {
  const std::int32_t a = Block("A", 15), b = Block("B", 15);
  const std::int32_t ea = Haupt(a, 1, Frames(8, 0));
  const std::int32_t eb = Haupt(b, 1, Frames(9, 0));
  Bauen();
  Markieren(ea, 1);
  Markieren(eb, 1);
  ziehen->popBlockkopierenClick();
  EXPECT_EQ(status[0], "2 Blöcke zum Kopieren");
  EXPECT_EQ(modell->KopierteObjekte.size(), 2u);
  EXPECT_TRUE(modell->AusgeschnitteneObjekte.empty());
  // The copies keep their distance: 08:00 and 09:00 become 14:00 and 15:00, although the first
  // block is only 15 minutes long and the second could follow at 14:15.
  ASSERT_TRUE(bearbeitung->Einfuegen.BloeckeEinfuegen(Frames(14, 0), 4, 0, 0));
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 4u);
  EXPECT_EQ(Finden(alle, a, 1)->Zeit, Frames(8, 0));
  EXPECT_EQ(Finden(alle, a, 4)->Zeit, Frames(14, 0));
  EXPECT_EQ(Finden(alle, b, 4)->Zeit, Frames(15, 0));
  EXPECT_EQ(Finden(alle, b, 1)->ID, eb);
  // One entry: its text and "zum Kopieren".
  bearbeitung->Selektion.SelektionAufheben();
  Bauen();
  Markieren(ea, 1);
  ziehen->popBlockkopierenClick();
  EXPECT_EQ(status[0], Zelle(ea, 1)->Text + " zum Kopieren");
}

// A cut is refused while a marked entry plays; otherwise the next paste
// moves the entries.
TEST_F(PlanZiehenTest, AusschneidenUndVerschieben) {
  const std::int32_t a = Block("A", 15), b = Block("B", 15);
  const std::int32_t ea = Haupt(a, 1, Frames(8, 0));
  const std::int32_t eb = Haupt(b, 1, Frames(9, 0));
  Bauen();
  Markieren(ea, 1);
  Markieren(eb, 1);
  // Only one of the two marked entries plays, and that is enough to refuse the cut for both. The
  // cut list stays empty, so no half of the marking is taken.
  spielt = eb;
  {
    BoxSkript boxen;
    EXPECT_FALSE(ziehen->popBlockausschneidenClick());
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].text,
              "Der Block / die Blöcke können nicht verschoben werden!\r\nMindestens ein Block wird aktuell "
              "ausgespielt.");
    EXPECT_EQ(beendet, 1);
    EXPECT_TRUE(modell->AusgeschnitteneObjekte.empty());
  }
  spielt = 0;
  // The copy fills KopierteObjekte first, so the check after the cut shows that cutting empties
  // it. Otherwise the next paste would find entries in both lists.
  ziehen->popBlockkopierenClick();
  ASSERT_TRUE(ziehen->popBlockausschneidenClick());
  EXPECT_EQ(status[0], "2 Blöcke zum Ausschneiden");
  EXPECT_TRUE(modell->KopierteObjekte.empty());
  ASSERT_TRUE(bearbeitung->Einfuegen.BloeckeEinfuegen(Frames(14, 0), 4, 0, 0));
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 2u);
  EXPECT_EQ(Finden(alle, a)->Tag, 4);
  EXPECT_EQ(Finden(alle, b)->Zeit, Frames(15, 0));
}

// BlockVerschieben refuses a playing target (694/695) and a playing marked
// entry (696-699); a copy of a playing entry is allowed.
TEST_F(PlanZiehenTest, VerschiebenSpielenderBloecke) {
  const std::int32_t a = Block("A", 15), z = Block("Z", 15);
  const std::int32_t ea = Haupt(a, 1, Frames(8, 0));
  const std::int32_t ez = Haupt(z, 2, Frames(9, 0));
  Bauen();
  Markieren(ea, 1);
  bearbeitung->Selektion.ZielObjekt = Zelle(ez, 2);
  spielt = ez;
  {
    BoxSkript boxen;
    ziehen->BlockVerschieben(false, false);
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].text,
              "An dem Block kann nichts angehangen werden.\r\nDieser oder ein zugehöriger Block werden aktuell "
              "ausgespielt.");
    // The refusal also drops the target, so the next call cannot try to append to it again.
    EXPECT_EQ(bearbeitung->Selektion.ZielObjekt, nullptr);
  }
  EXPECT_EQ(Eintraege().size(), 2u);
  spielt = ea;
  bearbeitung->Selektion.MausTag = 3;
  bearbeitung->Selektion.MausZeit = Frames(12, 0);
  {
    BoxSkript boxen;
    ziehen->BlockVerschieben(false, true);
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].caption, "Block/Blöcke verschieben nicht möglich");
    EXPECT_EQ(boxen.gefragt[0].text,
              "Der Block '" + Zelle(ea, 1)->Name + "' kann nicht verschoben werden.\r\nDieser wird momentan "
              "ausgespielt.");
  }
  EXPECT_EQ(Finden(Eintraege(), a)->Tag, 1);
  // Copying it is allowed.
  ziehen->BlockVerschieben(true, true);
  // spielt is still ea and nothing was marked anew, so the refused move must have left the marking
  // in place. The first argument makes the call a copy: the original keeps its ID and day, and the
  // third entry lands at MausTag 3, 12:00.
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 3u);
  EXPECT_EQ(Finden(alle, a, 1)->ID, ea);
  EXPECT_EQ(Finden(alle, a, 3)->Zeit, Frames(12, 0));
}

// The drag menu: "Verschieben" and "Kopieren" at the pointer's time end
// without change when a marked entry stands there already.
TEST_F(PlanZiehenTest, ZiehmenueAmEigenenPlatz) {
  const std::int32_t a = Block("A", 15);
  const std::int32_t ea = Haupt(a, 1, Frames(8, 0));
  Bauen();
  Markieren(ea, 1);
  bearbeitung->Selektion.MausTag = 1;
  bearbeitung->Selektion.MausZeit = Frames(8, 0);
  ziehen->popVerschiebenZeitmarkeClick();
  ziehen->popKopierenZeitmarkeClick();
  // Both clicks end the drag without touching the table, so the count is two while the entry keeps
  // its ID.
  EXPECT_EQ(beendet, 2);
  ASSERT_EQ(Eintraege().size(), 1u);
  EXPECT_EQ(Eintraege()[0].ID, ea);
  bearbeitung->Selektion.MausZeit = Frames(8, 30);
  ziehen->popVerschiebenZeitmarkeClick();
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 1u);
  // A move gives the entry a new ID, so code that holds on to the old one no longer finds it.
  // 08:30 lies behind the entry's own end at 08:15, so the move is carried out this time.
  EXPECT_NE(alle[0].ID, ea);
  EXPECT_EQ(alle[0].Zeit, Frames(8, 30));
}

}  // namespace
}  // namespace kavro::test
