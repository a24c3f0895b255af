// What other rooms ask of the catalogue window through their hooks, driven
// from the caller's side: the transfer list queues jobs into catalogue folders
// and blocks, the file properties dialog steps through a grid, renames and
// retimes its rows, and the settings' send-plan page switches audio marks,
// the player logo and the banner folder; the main window's close keeps the
// play list's place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KatalogFixture.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "exchange/Auftragsliste.h"
#include "exchange/AuftragslisteBedienung.h"
#include "exchange/DateiEigenschaften.h"
#include "exchange/PlanDienste.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/ui/AbspiellisteOeffnen.h"
#include "planner/catalogue/ui/KatalogLaufHaken.h"
#include "planner/catalogue/ui/TAbspielliste.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "platform/IniFile.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::test {
namespace {

using common::TTabObjekt;
using ui::TBlockHinzufuegen;

class KatalogHakenTest : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    vorher_ = exchange::Dienste();
    Inhalt(11, "Eins", 75, 0, true);
    Inhalt(12, "Zwei", 75, 0, true);
    Inhalt(13, "Drei", 75, 0, true);
    bilder = Block("Bilder");
    Eintrag(bilder, 11, 1, 75);
    Eintrag(bilder, 12, 2, 75);
    Eintrag(bilder, 13, 3, 75);
    sport = Ordner("Sport");
    Link(12, sport);
    wetter = Ordner("Wetter");
    Link(12, wetter);
    Link(13, wetter);
  }
  void TearDown() override {
    ui::AbspiellisteSchliessen();
    planner::Katalog() = {};
    exchange::Dienste() = vorher_;
    fenster.reset();
    KatalogTest::TearDown();
  }

  // The window with the catalogue's hooks of the device operations and of
  // the catalogue seam filled as the program's start-up fills them.
  TBlockHinzufuegen& oeffnen() {
    fenster = std::make_unique<TBlockHinzufuegen>(*katalog, false);
    fenster->show();
    fenster->DateiKatalogAktualisieren();
    ui::LaufHakenEintragen(*fenster, exchange::Dienste());
    fenster->DiensteEintragen(planner::Katalog());
    QCoreApplication::processEvents();
    return *fenster;
  }
  // Opens a heading of a grid as a click into its plus sign does.
  void aufklappen(GridArt art, int kopf) {
    fenster->Markierung->Selekt(art).Anker = kopf;
    fenster->Markierung->ZeileAktivieren(art);
  }
  int ordnerKopf(std::int32_t id) const { return katalog->KopfzeileSuchen(id, false); }
  const TTabObjekt& zeile(const KatalogGrid& g, int r) const { return *g.Objekt(r); }
  std::vector<int> dateiZeilen(std::int32_t datenID) const {
    std::vector<int> r;
    for (int i = 1; i < katalog->grdGrafik.RowCount(); ++i)
      if (const TTabObjekt* o = katalog->grdGrafik.Objekt(i); o && !o->block && o->DatenID == datenID) r.push_back(i);
    return r;
  }

  std::int32_t bilder = 0, sport = 0, wetter = 0;
  std::unique_ptr<TBlockHinzufuegen> fenster;

 private:
  exchange::PlanDienste vorher_;
};

// The transfer list names the catalogue folder and block of its new rows,
// offers the blocks of the device's players, and counts a number taken by a
// catalogue item as in use.
TEST_F(KatalogHakenTest, AuftragslisteKenntOrdnerBloeckeUndNummern) {
  oeffnen();
  const std::int32_t zweiter = Block("Zweiter Player", 1);
  exchange::Auftragsliste liste;
  liste.Anfrage.DateiListe = {(ordner / "Wetterkarte.jpg").string()};
  liste.Anfrage.VerzeichnisID = wetter;
  liste.Anfrage.BlockID = bilder;
  liste.Anfrage.BlockErstellen = true;
  ASSERT_EQ(liste.DateienLaden(0, false), 1);
  EXPECT_EQ(liste.Zeile(1).Zellen[exchange::Spalte::Verzeichnis], "Wetter");
  EXPECT_EQ(liste.Zeile(1).Zellen[exchange::Spalte::Block], "Bilder");
  // The job brought the transfer panel up.
  EXPECT_EQ(transferHaken->protokoll.anzahl("Dateibertragung1Click"), 1u);

  // The per-row choices: the folders by name before the device memory; the
  // blocks of player 1 only.
  const auto ordnerWahl =
      exchange::VerzeichnisAuswahl(exchange::Dienste().KatalogVerzeichnisse(), liste.Zeile(1).Auftrag);
  ASSERT_EQ(ordnerWahl.texte.size(), 3u);
  EXPECT_EQ(ordnerWahl.texte[0], "Sport");
  EXPECT_EQ(ordnerWahl.texte[1], "Wetter");
  EXPECT_EQ(ordnerWahl.ids[1], wetter);
  EXPECT_EQ(ordnerWahl.gewaehlt, 1);
  const auto blockWahl = exchange::BlockAuswahl(exchange::Dienste().KatalogBloecke(), {1}, liste.Zeile(1).Auftrag);
  EXPECT_NE(std::find(blockWahl.ids.begin(), blockWahl.ids.end(), bilder), blockWahl.ids.end());
  EXPECT_EQ(std::find(blockWahl.ids.begin(), blockWahl.ids.end(), zweiter), blockWahl.ids.end());
  ASSERT_GE(blockWahl.gewaehlt, 1);
  EXPECT_EQ(blockWahl.texte[static_cast<std::size_t>(blockWahl.gewaehlt)], "Bilder");

  struct Fall {
    std::int32_t nr;
    bool belegt;
  };
  for (const Fall f : {Fall{12, true}, Fall{13, true}, Fall{14, false}, Fall{7999, false}})
    EXPECT_EQ(liste.NrInBenutzung(f.nr, 1), f.belegt) << f.nr;
}

// ">>" and "<<" of the file properties dialog walk the block grid's item
// rows: the grid's current row and its marking follow, headings stop it, and
// a time stored from the dialog shows in the row.
TEST_F(KatalogHakenTest, DateiDialogSchreitetDurchDenBlockGrid) {
  oeffnen();
  const int kopf = katalog->KopfzeileSuchen(bilder, true);
  ASSERT_GT(kopf, 0);
  aufklappen(GridArt::Block, kopf);
  KatalogGrid& g = katalog->grdBlock;
  ASSERT_EQ(zeile(g, kopf + 3).DatenID, 13);
  g.Row = kopf + 1;
  fenster->Markierung->ZeilenSelektieren(GridArt::Block, kopf + 1, kopf + 1, true);

  exchange::DateiEigenschaften dialog;
  dialog.DatenID = 11;
  dialog.AusBlockGrid = true;
  dialog.DatenBlockID = zeile(g, kopf + 1).id;
  exchange::DateiAnzeige a = dialog.EigenschaftenAnzeigen();
  EXPECT_TRUE(a.VorMoeglich);
  EXPECT_FALSE(a.ZurueckMoeglich);  // the heading above

  ASSERT_TRUE(dialog.Schritt(+1));
  EXPECT_EQ(dialog.DatenID, 12);
  EXPECT_EQ(dialog.DatenBlockID, zeile(g, kopf + 2).id);
  EXPECT_EQ(g.Row, kopf + 2);
  EXPECT_TRUE(zeile(g, kopf + 2).Markiert);
  EXPECT_FALSE(zeile(g, kopf + 1).Markiert);

  a = dialog.EigenschaftenAnzeigen();
  EXPECT_TRUE(a.ZurueckMoeglich);
  ASSERT_TRUE(dialog.DateiSpeichern(a.Name, 250));
  EXPECT_EQ(zeile(g, kopf + 2).Zeit, 250);
  EXPECT_EQ(zeile(g, kopf + 1).Zeit, 75);

  ASSERT_TRUE(dialog.Schritt(+1));
  EXPECT_EQ(dialog.DatenID, 13);
  a = dialog.EigenschaftenAnzeigen();
  // The last row of the grid: nothing beyond it.
  ASSERT_EQ(g.RowCount(), kopf + 4);
  EXPECT_FALSE(a.VorMoeglich);
  EXPECT_FALSE(dialog.Schritt(+1));
  EXPECT_EQ(g.Row, kopf + 3);
  ASSERT_TRUE(dialog.Schritt(-1));
  ASSERT_TRUE(dialog.Schritt(-1));
  EXPECT_EQ(dialog.DatenID, 11);
  EXPECT_FALSE(dialog.Schritt(-1));
  EXPECT_EQ(g.Row, kopf + 1);
}

// A time stored from the file grid reaches every file-grid row of the item;
// a rename reaches the rows of both grids, cut to the catalogue's length as
// the table holds it.
TEST_F(KatalogHakenTest, DateiDialogBenenntUndRetimtDieZeilen) {
  const std::string lang = "Zwei mit einem recht langen Namen fuer das Geraet";
  const std::string katalogName = lang.substr(0, 34) + "~";
  ImGeraet(12, lang, 1, true);
  oeffnen();
  aufklappen(GridArt::Datei, ordnerKopf(wetter));
  aufklappen(GridArt::Datei, ordnerKopf(sport));
  const std::vector<int> reihen = dateiZeilen(12);
  ASSERT_EQ(reihen.size(), 2u);
  const int kopf = katalog->KopfzeileSuchen(bilder, true);
  aufklappen(GridArt::Block, kopf);
  ASSERT_EQ(zeile(katalog->grdBlock, kopf + 2).DatenID, 12);

  katalog->grdGrafik.Row = reihen[0];
  exchange::DateiEigenschaften dialog;
  dialog.DatenID = 12;
  const exchange::DateiAnzeige a = dialog.EigenschaftenAnzeigen();
  ASSERT_FALSE(a.Schliessen);
  ASSERT_TRUE(dialog.DateiSpeichern(lang, 500));

  for (const int r : reihen) {
    EXPECT_EQ(zeile(katalog->grdGrafik, r).Zeit, 500) << r;
    EXPECT_EQ(zeile(katalog->grdGrafik, r).Name, katalogName) << r;
  }
  EXPECT_EQ(zeile(katalog->grdBlock, kopf + 2).Name, katalogName);
  // The block row keeps its own time.
  EXPECT_EQ(zeile(katalog->grdBlock, kopf + 2).Zeit, 75);
  common::cDaten gespeichert;
  ASSERT_TRUE(gespeichert.LadenDatenID(12));
  EXPECT_EQ(gespeichert.Name, katalogName);
  EXPECT_EQ(gespeichert.Zeit, 500);
  EXPECT_EQ(common::Zustand().Geraetespeicher[0].Name, lang);
}

// The send-plan page: a channel switched off takes the audio marks of its
// blocks; the player logo switched off takes the logo folder; a banner
// switch shows the banner folder by the banner flags read anew, and hides it.
TEST_F(KatalogHakenTest, SendeplanSeiteSchaltetMarkenUndOrdner) {
  const std::int32_t ton = Block("Ton", 0, -1, 2);
  const std::int32_t tonB = Block("Ton B", 0, -1, 3);
  Inhalt(64784, "Laufband", 0, 0, true);
  oeffnen();
  fenster->BlockKatalogAktualisieren();
  const KatalogGrid& b = katalog->grdBlock;
  const int kopfTon = katalog->KopfzeileSuchen(ton, true);
  const int kopfTonB = katalog->KopfzeileSuchen(tonB, true);
  ASSERT_TRUE(zeile(b, kopfTon).Audio);
  ASSERT_TRUE(zeile(b, kopfTonB).Audio);
  planner::Katalog().AudioMarkenLoeschen({ton});
  EXPECT_FALSE(zeile(b, kopfTon).Audio);
  EXPECT_EQ(zeile(b, kopfTon).AudioNr, 0);
  EXPECT_TRUE(zeile(b, kopfTonB).Audio);

  // The logo folder goes with its rows; the other folders stay.
  ASSERT_GT(ordnerKopf(VerzLogo), 0);
  planner::Katalog().PlayerLogoEntfernen();
  EXPECT_EQ(ordnerKopf(VerzLogo), 0);
  EXPECT_GT(ordnerKopf(wetter), 0);
  EXPECT_EQ(fenster->grdGrafik->model()->rowCount(), katalog->grdGrafik.RowCount() - 1);

  // Banner on: the folder follows the banner flags, which the main window
  // reads again first.
  ASSERT_EQ(ordnerKopf(VerzBanner), 0);
  planner::Hauptfenster().BannerLaden = [this] { hauptfenster->wochenplan.BannerFlags = {true}; };
  planner::Katalog().PlayerBannerOrdner(true);
  const int banner = ordnerKopf(VerzBanner);
  ASSERT_GT(banner, 0);
  EXPECT_EQ(fenster->grdGrafik->model()->rowCount(), katalog->grdGrafik.RowCount() - 1);
  aufklappen(GridArt::Datei, banner);
  EXPECT_EQ(dateiZeilen(64784).size(), 1u);
  planner::Katalog().PlayerBannerOrdner(false);
  EXPECT_EQ(ordnerKopf(VerzBanner), 0);
  EXPECT_TRUE(dateiZeilen(64784).empty());
  EXPECT_GT(ordnerKopf(wetter), 0);
}

// The main window's close keeps today's play list's place in the per-PC
// settings; before the window was ever made nothing is written.
TEST_F(KatalogHakenTest, AbspiellisteBehaeltIhrenPlatz) {
  oeffnen();
  const auto& ini = common::Zustand().iniBenutzer;
  planner::Katalog().AbspiellisteSichern();
  EXPECT_EQ(ini->readInteger("Abspielliste", "Width", -1), -1);

  ui::AbspiellisteZeigen();
  ui::TAbspielliste* liste = ui::Abspiellistenfenster();
  ASSERT_NE(liste, nullptr);
  liste->setGeometry(140, 90, 420, 310);
  QCoreApplication::processEvents();
  planner::Katalog().AbspiellisteSichern();
  EXPECT_EQ(ini->readInteger("Abspielliste", "Left", -1), liste->x());
  EXPECT_EQ(ini->readInteger("Abspielliste", "Top", -1), liste->y());
  EXPECT_EQ(ini->readInteger("Abspielliste", "Width", -1), 420);
  EXPECT_EQ(ini->readInteger("Abspielliste", "Height", -1), 310);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test

// Today's play list window lives until the program's event loop ends.
int main(int argc, char** argv) { return kavro::testsupport::QtTestsMitSchleifenendeAusfuehren(argc, argv); }
