// Virtual folders over the table fixtures with scripted boxes: unique names,
// the name questions, renaming, linking items (never twice), hiding and
// deleting folders and items (the deleting ones in virtual mode, where the
// device is not contacted), the folder choice as a drop target, a block
// turned into a folder, the file grid's menu and the stand-time check.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/Textfunktionen.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "planner/catalogue/MarkierEngine.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

using common::Filter;
using texts::GetTextSprache;

// Folders "Promo" (items 1, 2) and "Archiv" (item 3); item 4 in no folder;
// every item in the device memory; all folders open in the file grid.
class Ordner : public KatalogTest {
 protected:
  // The tables are filled before the grid is loaded, because the headings and rows that the tests
  // look up come from DateiKatalogLaden. The helper objects follow last, each built from
  // references to the ones before it.
  void SetUp() override {
    KatalogTest::SetUp();
    for (std::int32_t d : {1, 2, 3, 4}) {
      Inhalt(d, "Clip " + std::to_string(d), 250);
      ImGeraet(d, "Clip " + std::to_string(d), 250, false);
    }
    // The qualifier is needed: inside this class the plain name Ordner means the class itself and
    // hides the base fixture's helper that creates a folder.
    promo = KatalogTest::Ordner("Promo");
    archiv = KatalogTest::Ordner("Archiv");
    Link(1, promo);
    Link(2, promo);
    Link(3, archiv);
    // Item 4 hangs under the device memory heading alone, so that heading has a row of its own for
    // the tests to mark.
    Link(4, VerzGeraetespeicher);
    katalog->Verzeichniszustand = {
        {archiv, false, true}, {promo, false, true}, {VerzGeraetespeicher, false, true}};
    katalog->DateiKatalogLaden();
    // Reset after loading, so that a change flag seen later comes from the call under test and not
    // from the setup.
    exchange::Plan().reset();
    markierung = std::make_unique<MarkierEngine>(*katalog);
    entfernen = std::make_unique<KatalogEntfernen>(*katalog, *markierung, box);
    ordner = std::make_unique<KatalogOrdner>(*katalog, *markierung, *entfernen, box);
  }
  KatalogGrid& G() { return katalog->grdGrafik; }
  int Kopf(std::int32_t id) { return katalog->KopfzeileSuchen(id, false); }
  // One item can show under several folders, so a row is looked up by folder and item together.
  // The scan starts below the folder's heading and gives 0 if the heading or the item is missing;
  // row 0 is never a hit.
  int Zeile(std::int32_t ordnerID, std::int32_t datenID) {
    const int kopf = Kopf(ordnerID);
    for (int r = kopf + 1; kopf > 0 && r < G().RowCount(); ++r) {
      const auto* o = G().Objekt(r);
      // The next heading, or a row without an object, ends this folder's rows. Without the break
      // an item of a later folder would be found here.
      if (!o || o->block) break;
      if (o->DatenID == datenID) return r;
    }
    return 0;
  }
  // Replaces the whole marking rather than adding to it. The list must not be empty, since its
  // first row also becomes the selected row.
  void Markieren(std::initializer_list<int> zeilen) {
    for (int r = 1; r < G().RowCount(); ++r)
      if (auto* o = G().Objekt(r)) o->Markiert = false;
    for (int r : zeilen) {
      // Zeile and Kopf answer 0 for a missing row, which is caught here before its object is used.
      // ASSERT leaves just this helper, so the test body still runs on after the failure.
      ASSERT_GT(r, 0);
      G().Objekt(r)->Markiert = true;
    }
    markierung->grafikselekt.row = *zeilen.begin();
  }
  // Reads the link table, not the grid, so it also sees links made after the grid was loaded. The
  // set swallows duplicates; a check for double links has to count the table rows instead.
  std::set<std::int32_t> Links(std::int32_t ordnerID) {
    common::cDatenVerzeichnis c;
    c.SetFilter(Filter::gleich("VerzeichnisID", ordnerID));
    c.GetDatenVerzeichnis();
    std::set<std::int32_t> s;
    for (const auto& l : c.Verknuepfungen) s.insert(l->DatenID);
    return s;
  }
  // Gives 0 when no folder bears the name, which the tests use as proof that a folder is gone or
  // was never made.
  std::int32_t OrdnerID(const std::string& name) {
    common::cVerzeichnis v;
    v.SetFilter(Filter::gleich("Name", common::TextInHtml(name)));  // names are stored encoded
    return v.Laden();
  }
  bool InhaltDa(std::int32_t d) {
    common::cDaten x;
    return x.LadenDatenID(d);
  }

  std::int32_t promo = 0, archiv = 0;
  // Members are destroyed in reverse order, so ordner goes first, then entfernen, then markierung,
  // and this box outlives the objects built with it.
  LoeschBox box;
  std::unique_ptr<MarkierEngine> markierung;
  std::unique_ptr<KatalogEntfernen> entfernen;
  std::unique_ptr<KatalogOrdner> ordner;
  kavro::test::BoxSkript boxen;
};

TEST_F(Ordner, NeuMachtNamenEindeutigUndSetztKopfVorGeraetespeicher) {
  // SetUp has already made a Promo, so this call falls to the suffix 1 and the next, finding that
  // taken too, to 2.
  const std::int32_t a = ordner->VerzeichnisNeu("Promo");
  const std::int32_t b = ordner->VerzeichnisNeu("Promo");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(OrdnerID("Promo (1)"), a);
  EXPECT_EQ(OrdnerID("Promo (2)"), b);
  // The new heading sits right before the device memory folder, empty and marked.
  const int kopf = Kopf(b);
  EXPECT_EQ(Kopf(VerzGeraetespeicher), kopf + 1);
  EXPECT_EQ(G().Cell(TabelleGrafik.ColName, kopf), "Promo (2)");
  EXPECT_EQ(G().Cell(TabelleGrafik.ColNr, kopf), GetTextSprache(362));
  EXPECT_TRUE(G().Objekt(kopf)->Markiert);
  EXPECT_FALSE(G().Objekt(Kopf(a))->Markiert);
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  // The folder choice knows it.
  const auto& w = katalog->cmbVerzeichnis.Eintraege;
  EXPECT_NE(std::find(w.begin(), w.end(), "Promo (2)"), w.end());
  // So do the transfer window's folder choices, once per new folder.
  EXPECT_EQ(transfer->protokoll.anzahl("VerzeichnisKombosFreigeben"), 2u);
  // Empty names and the teletext-only device make nothing.
  EXPECT_EQ(ordner->VerzeichnisNeu(""), 0);
  common::Zustand().oKavro.DevCode = 211;
  common::Zustand().oKavro.Clustergroesse = 1;
  EXPECT_EQ(ordner->VerzeichnisNeu("Teletext"), 0);
  EXPECT_EQ(OrdnerID("Teletext"), 0);
}

TEST_F(Ordner, AbfragenFragtBeiLeeremUndVergebenemNamenNeu) {
  // One answer per question: the empty name and the taken one each bring a new box whose prompt
  // gives the reason, and the third is accepted. Its quotes and apostrophe also check that the
  // name is found again in its encoded form.
  boxen.eingaben = {std::string(""), std::string("Promo"), std::string("Neu's \"Ordner\"")};
  std::string name;
  const std::int32_t id = ordner->VerzeichnisNeuAbfragen(name);
  ASSERT_EQ(boxen.eingabeGefragt.size(), 3u);
  EXPECT_EQ(boxen.eingabeGefragt[0].caption, GetTextSprache(427));
  EXPECT_EQ(boxen.eingabeGefragt[1].prompt, GetTextSprache(1207));
  EXPECT_EQ(boxen.eingabeGefragt[2].prompt, GetTextSprache(1209));
  EXPECT_EQ(name, "Neu's \"Ordner\"");
  EXPECT_EQ(OrdnerID(name), id);
  EXPECT_NE(id, 0);

  // No value stands for a cancelled box. The variable is filled beforehand to show that its old
  // content does not become a folder name.
  boxen.eingaben = {std::nullopt};
  std::string abbruch = "x";
  EXPECT_EQ(ordner->VerzeichnisNeuAbfragen(abbruch), 0);
  EXPECT_EQ(OrdnerID("x"), 0);
}

TEST_F(Ordner, UmbenennenNimmtEigenenNamenAndererWirdNeuGefragt) {
  Markieren({Kopf(promo)});
  // Archiv belongs to another folder and the empty name is refused, so both are asked again. Promo
  // is the folder's own name and ends the questions at three, with the name unchanged.
  boxen.eingaben = {std::string("Archiv"), std::string(""), std::string("Promo")};
  ordner->VerzeichnisUmbenennen();
  EXPECT_EQ(boxen.eingabeGefragt.size(), 3u);
  EXPECT_EQ(OrdnerID("Promo"), promo);

  boxen.eingaben = {std::string("Werbung")};
  ordner->VerzeichnisUmbenennen();
  EXPECT_EQ(OrdnerID("Werbung"), promo);
  EXPECT_EQ(G().Cell(TabelleGrafik.ColName, Kopf(promo)), "Werbung");
  EXPECT_EQ(G().Objekt(Kopf(promo))->Name, "Werbung");
  const auto& w = katalog->cmbVerzeichnis;
  ASSERT_GE(w.ItemIndex, 1);
  EXPECT_EQ(w.Eintraege[static_cast<std::size_t>(w.ItemIndex)], "Werbung");

  // The device memory folder keeps its name; an item row opens the editor.
  boxen.eingabeGefragt.clear();
  Markieren({Kopf(VerzGeraetespeicher)});
  ordner->VerzeichnisUmbenennen();
  EXPECT_TRUE(boxen.eingabeGefragt.empty());
  int editorZeile = 0;
  // Takes the place of the grid's inline editor and notes the row it was asked to open, so the
  // test sees that an item row goes there instead of to the name box.
  ordner->InlineEditorOeffnen = [&](int z, int s) {
    editorZeile = z;
    EXPECT_EQ(s, TabelleGrafik.ColName);
  };
  Markieren({Zeile(promo, 2)});
  ordner->VerzeichnisUmbenennen();
  EXPECT_EQ(editorZeile, Zeile(promo, 2));
}

TEST_F(Ordner, InVerzeichnisSpeichernVerknuepftNieDoppelt) {
  // Items 1 and 2 of Promo moved into Archiv, which holds 2 already.
  Markieren({Zeile(promo, 1), Zeile(promo, 2)});
  Link(2, archiv);
  const std::size_t vorher = static_cast<std::size_t>(G().RowCount());
  // The second argument makes this a move; the later call passes false and copies.
  ordner->InVerzeichnisSpeichern(archiv, true, false, false);
  EXPECT_EQ(Links(archiv), (std::set<std::int32_t>{1, 2, 3}));
  // Moved: 1 left Promo; 2 was in Archiv already, so it stays in Promo too.
  EXPECT_EQ(Links(promo), (std::set<std::int32_t>{2}));
  EXPECT_EQ(Zeile(promo, 1), 0);
  EXPECT_GT(Zeile(archiv, 1), 0);
  EXPECT_EQ(static_cast<std::size_t>(G().RowCount()), vorher);  // one row out, one in
  EXPECT_EQ(G().Cell(TabelleGrafik.ColNr, Kopf(archiv)), "(2)");  // 3 and 1 shown; 2 was linked behind the grid

  // Again: nothing new, no second link of one item to one folder.
  Markieren({Zeile(archiv, 1)});
  ordner->InVerzeichnisSpeichern(archiv, false, false, false);
  // Counted for each item with both IDs in the filter, because Links would show a double link as a
  // single entry.
  for (const std::int32_t d : {1, 2, 3}) {
    common::cDatenVerzeichnis c;
    c.SetFilter(Filter::gleich("DatenID", d) && Filter::gleich("VerzeichnisID", archiv));
    EXPECT_EQ(c.Anzahl(), 1) << d;
  }
}

TEST_F(Ordner, KopfDesGeraetespeichersBringtAlleSeineEintraege) {
  // The marked heading stands for the rows beneath it, here item 4. Item 3 is in the device memory
  // as well but is listed under Archiv, so it is not carried along.
  Markieren({Kopf(VerzGeraetespeicher)});
  ordner->InVerzeichnisSpeichern(promo, false, false, true);
  EXPECT_EQ(Links(promo), (std::set<std::int32_t>{1, 2, 4}));
  EXPECT_GT(Zeile(promo, 4), 0);
}

TEST_F(Ordner, AusblendenEntferntOrdnerUndLinksNichtDieInhalte) {
  Markieren({Kopf(promo)});
  boxen.antworten({texts::kIdYes});
  // The argument false hides, true deletes the contents too. Hiding drops the folder and its
  // links, while items 1 and 2 stay in the table.
  ordner->VerzeichnisLoeschen(false);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(363) + "Promo" + GetTextSprache(364));
  EXPECT_EQ(OrdnerID("Promo"), 0);
  EXPECT_TRUE(Links(promo).empty());
  EXPECT_EQ(Kopf(promo), 0);
  EXPECT_TRUE(InhaltDa(1));
  EXPECT_TRUE(InhaltDa(2));
  EXPECT_GT(Kopf(archiv), 0);

  // No answers Yes: nothing changes.
  Markieren({Kopf(archiv)});
  boxen.antworten({texts::kIdNo});
  ordner->VerzeichnisLoeschen(false);
  EXPECT_EQ(OrdnerID("Archiv"), archiv);
}

TEST_F(Ordner, AusblendenVonEintraegenNimmtSieNurAusDemOrdner) {
  Markieren({Zeile(promo, 1), Zeile(promo, 2)});
  boxen.antworten({texts::kIdYes});
  ordner->VerzeichnisLoeschen(false);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  // The question names the number of marked items, here 2, instead of a folder name.
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(1628) + " 2 " + GetTextSprache(1629) + " " + GetTextSprache(388) +
                                       "\n" + GetTextSprache(389));
  EXPECT_TRUE(Links(promo).empty());
  EXPECT_EQ(OrdnerID("Promo"), promo);
  EXPECT_EQ(Zeile(promo, 1), 0);
  EXPECT_TRUE(InhaltDa(1));
}

TEST_F(Ordner, LoeschenEntferntErstDieInhalteDannDenOrdner) {
  common::Zustand().oKavro.Offline = true;  // virtual: deleting needs no device
  Markieren({Kopf(promo)});
  boxen.antworten({texts::kIdYes});
  ordner->VerzeichnisLoeschen(true);
  ASSERT_FALSE(boxen.gefragt.empty());
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(392) + " \"Promo\" " + GetTextSprache(393) + "\n" +
                                       GetTextSprache(394));
  EXPECT_FALSE(InhaltDa(1));
  EXPECT_FALSE(InhaltDa(2));
  EXPECT_EQ(OrdnerID("Promo"), 0);
  EXPECT_EQ(Kopf(promo), 0);
  // Item 3 lies in Archiv, outside the marked folder, and must survive.
  EXPECT_TRUE(InhaltDa(3));
}

TEST_F(Ordner, EintraegeDesGeraetespeichersGehenImmerVomGeraet) {
  common::Zustand().oKavro.Offline = true;
  Markieren({Zeile(VerzGeraetespeicher, 4)});
  boxen.antworten({texts::kIdYes});
  ordner->VerzeichnisLoeschen(false);  // "Ausblenden" still deletes here
  ASSERT_FALSE(boxen.gefragt.empty());
  EXPECT_NE(boxen.gefragt[0].text.find(GetTextSprache(396)), std::string::npos);
  EXPECT_FALSE(InhaltDa(4));
  // Write-protected: nothing.
  common::Zustand().oKavro.Schreibschutz = true;
  boxen.gefragt.clear();
  Markieren({Zeile(promo, 1)});
  // Item 4 is gone by now, so a row of Promo is made to count as a device memory entry. Zeile
  // still finds it, since it goes by the position below the heading and not by blockid.
  G().Objekt(Zeile(promo, 1))->blockid = VerzGeraetespeicher;
  ordner->VerzeichnisLoeschen(false);
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_TRUE(InhaltDa(1));
}

TEST_F(Ordner, OrdnerWahlNimmtNurZeilenAusAnderenOrdnern) {
  katalog->VerzeichnisLaden();
  auto& w = katalog->cmbVerzeichnis;
  // The first entry of the choice has no object, so object i belongs to list position i + 1.
  for (std::size_t i = 0; i < w.Objekte.size(); ++i)
    if (w.Objekte[i].VerzeichnisID == archiv) w.ItemIndex = static_cast<int>(i) + 1;
  // Item 3 already lies in the chosen folder Archiv, so its row is refused; item 1 comes from
  // Promo and is accepted.
  EXPECT_FALSE(ordner->VerzeichnisWahlAkzeptiert(Zeile(archiv, 3)));
  const int start = Zeile(promo, 1);
  ASSERT_TRUE(ordner->VerzeichnisWahlAkzeptiert(start));
  Markieren({start});
  ordner->VerzeichnisWahlDrop(start);
  EXPECT_EQ(Links(archiv), (std::set<std::int32_t>{1, 3}));
  EXPECT_EQ(Links(promo), (std::set<std::int32_t>{1, 2}));  // copied, not moved
}

TEST_F(Ordner, BlockAlsVerzeichnis) {
  const std::int32_t block = Block("Morgen");
  Eintrag(block, 3, 1, 250);
  Eintrag(block, 4, 2, 250);
  katalog->Blockzustand = {{block, false, true}};
  // The block has to be loaded open: its heading row is the argument below, and the row after it
  // serves as the item row that gives 0.
  katalog->BlockLaden();
  const std::int32_t id = ordner->BlockAlsVerzeichnis(katalog->KopfzeileSuchen(block, true));
  ASSERT_NE(id, 0);
  EXPECT_EQ(OrdnerID("Morgen"), id);
  EXPECT_EQ(Links(id), (std::set<std::int32_t>{3, 4}));
  EXPECT_TRUE(G().Visible);
  EXPECT_EQ(G().Cell(TabelleGrafik.ColNr, Kopf(id)), "(2)");
  // An item row is no block.
  EXPECT_EQ(ordner->BlockAlsVerzeichnis(katalog->KopfzeileSuchen(block, true) + 1), 0);
}

TEST(OrdnerRegeln, StandZeit) {
  // No value means the time may stand. Blanks count as zero: with the first three fields zero, a
  // last field of 0 or 1 is raised to 00:00:01:00, while 2 is left alone.
  EXPECT_EQ(StandZeitKorrektur("  :  :1 :  "), std::nullopt);
  EXPECT_EQ(StandZeitKorrektur("00:00:00:02"), std::nullopt);
  EXPECT_EQ(StandZeitKorrektur("00:00:00:01"), std::optional<std::string>("00:00:01:00"));
  EXPECT_EQ(StandZeitKorrektur("  :  :  :  "), std::optional<std::string>("00:00:01:00"));
}

TEST_F(Ordner, KontextMenue) {
  PopGrafikLage l;
  l.SendeplanBearbeiten = l.SendeplanVerfuegbar = true;
  l.DevCode = 209;
  l.Clustergroesse = 16;
  // Writes the visible entries in menu order, with a minus after each one that is shown but
  // locked. The lookup with at throws if the map lacks a listed name, so a dropped entry cannot
  // pass unnoticed.
  const auto zeigen = [](const std::map<std::string, MenuePunkt>& m) {
    std::string s;
    for (const char* n : PopGrafikEintraege) {
      const MenuePunkt& p = m.at(n);
      if (p.Sichtbar) s += std::string(s.empty() ? "" : " ") + n + (p.Frei ? "" : "-");
    }
    return s;
  };
  Markieren({Kopf(promo)});
  EXPECT_EQ(zeigen(PopGrafikZustand(l, G())),
            "mnuVerzeichniserstellen mnuVerzeichnisumbenennen mnuVerzAusblenden mnuVerzeichnisLoeschen");
  // The device memory heading still shows hiding and deleting, but locked.
  Markieren({Kopf(VerzGeraetespeicher)});
  EXPECT_EQ(zeigen(PopGrafikZustand(l, G())),
            "mnuVerzeichniserstellen mnuVerzeichnisumbenennen mnuVerzAusblenden- mnuVerzeichnisLoeschen-");
  Markieren({Zeile(promo, 1)});
  EXPECT_EQ(zeigen(PopGrafikZustand(l, G())),
            "mnuVerzeichniserstellen mnuVerzKopieren mnuVerzAusschneiden mnuVerzEinfuegen mnuVerzeichnisumbenennen "
            "mnuVerzAusblenden mnuVerzeichnisLoeschen mnuAbgleichIgnorieren");
  Markieren({Zeile(VerzGeraetespeicher, 4)});
  // The settings carry over from here on. Write protection locks cutting and deleting for this
  // device memory row, while copying and pasting stay free.
  l.Schreibschutz = true;
  EXPECT_EQ(zeigen(PopGrafikZustand(l, G())),
            "mnuVerzeichniserstellen mnuVerzKopieren mnuVerzAusschneiden- mnuVerzEinfuegen mnuVerzeichnisumbenennen "
            "mnuVerzeichnisLoeschen- mnuAbgleichIgnorieren");
  // An open frame editor leaves no entry visible, so the text is empty.
  l.FrameEditorOffen = true;
  EXPECT_EQ(zeigen(PopGrafikZustand(l, G())), "");
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
