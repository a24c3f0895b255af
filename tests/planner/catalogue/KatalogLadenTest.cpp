// Loading the catalogue grids from the plan tables: golden dumps of small
// fixtures, one per edge case, and the state, lookups and marks around them.
#include <map>

#include <gtest/gtest.h>

#include <stdexcept>

#include "GridDump.h"
#include "KatalogFixture.h"
#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/PlanZustand.h"
#include "planner/KatalogDienste.h"

namespace kavro::planner::catalogue::test {
namespace {

const std::string kONeil = "O'Neil & \"Co\"";
constexpr std::int32_t kCode30 = 2 << 13;  // 30 frames per second

// The chosen player's autostart block with one item, an empty block, a
// block with a live item, one with 30 and 25 fps items, a coloured block
// with plan entries and audio, and blocks that must not show.
class BlockGrid : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    Inhalt(1, "Bild", 75, 768, true);
    Inhalt(2, "Clip", 250);
    Inhalt(5, "Clip30", 0);
    ImGeraet(5, "Clip30", 31, false, kCode30);
    Inhalt(65280, "Kanal A", 0);
    autostart = Block("Autostart_1");
    Eintrag(autostart, 1, 1, 75);
    leer = Block("Leer");
    live = Block("Live");
    Eintrag(live, 2, 1, 250);
    Eintrag(live, 65280, 2, 0);
    Eintrag(live, 1, 3, 75);
    raten = Block("Raten");
    Eintrag(raten, 5, 1, 31);  // 31 frames at 30/s: 25.83 -> 25
    Eintrag(raten, 5, 2, 31);
    Eintrag(raten, 2, 3, 250);
    oneil = Block(kONeil, 0, 0x0000FF, 2);
    Eintrag(oneil, 2, 1, 250);
    Platzierung(oneil);
    Platzierung(oneil);
    Platzierung(oneil, -20260101);  // a manual start does not count
    Block("EPG_P1");
    Block("EPG_A");
    hauptfenster->wochenplan.EPGListe = {1, 65280};
    Block("Autostart_2", 1);
    Block("Anderer Plan", 1);
  }
  std::int32_t autostart = 0, leer = 0, live = 0, raten = 0, oneil = 0;
};

// Closing the plan empties both grids and forgets which headings were open,
// so the next plan's catalogue starts with its own.
TEST_F(BlockGrid, ThePlanSessionResetEmptiesTheGridsAndTheirOpenHeadings) {
  katalog->Blockzustand.push_back({live, false, true});
  katalog->BlockLaden();
  katalog->DateiKatalogAktualisieren();
  ASSERT_GT(katalog->grdBlock.RowCount(), 2);
  ASSERT_NE(katalog->grdBlock.Objekt(1), nullptr);
  katalog->Verzeichniszustand.push_back({0, false, true});
  katalog->PlanZuruecksetzen();
  EXPECT_TRUE(katalog->Blockzustand.empty());
  EXPECT_TRUE(katalog->Verzeichniszustand.empty());
  for (const KatalogGrid* g : {&katalog->grdBlock, &katalog->grdGrafik}) {
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Objekt(1), nullptr);
  }
  // Loaded again, the block opened before is shown closed.
  katalog->BlockLaden();
  const int rLive = katalog->KopfzeileSuchen(live, true);
  ASSERT_GT(rLive, 0);
  EXPECT_FALSE(katalog->grdBlock.Objekt(rLive)->Minus);
}

TEST_F(BlockGrid, BlockLadenGolden) {
  BenutzerSchreiben("LastBlock_3", raten);
  katalog->Blockzustand.push_back({live, false, true});
  katalog->BlockLaden();
  EXPECT_TRUE(GleichGolden(GridDump(katalog->grdBlock), "block_laden"));

  const KatalogGrid& g = katalog->grdBlock;
  // The autostart block first, marked with its player.
  ASSERT_EQ(g.Objekt(1)->blockid, autostart);
  EXPECT_EQ(g.Objekt(1)->Player, -1);
  // Without items: "(0)" and no sign.
  const int rLeer = katalog->KopfzeileSuchen(leer, true);
  EXPECT_EQ(g.Cell(TabelleBlock.ColNr, rLeer), "(0)");
  EXPECT_FALSE(g.Objekt(rLeer)->Plus || g.Objekt(rLeer)->Minus);
  // A live item without time: endless.
  EXPECT_EQ(g.Objekt(katalog->KopfzeileSuchen(live, true))->Zeit, -1);
  // 30 fps items sum at 25/s truncated per item: 25 + 25 + 250.
  const int rRaten = katalog->KopfzeileSuchen(raten, true);
  EXPECT_EQ(g.Objekt(rRaten)->Zeit, 300);
  EXPECT_TRUE(g.Objekt(rRaten)->Minus);  // opened as the last block
  // Each row's end adds the rows above at their own rates: the last one ends
  // where the heading's length says, not at the counts summed (312).
  EXPECT_EQ(g.Objekt(rRaten + 3)->EndeImBlock, g.Objekt(rRaten)->Zeit);
  EXPECT_EQ(g.Cell(TabelleBlock.ColEnde, rRaten + 3), "00:00:12:00");
  // Plan entries of the block with the apostrophe, manual starts left out.
  const int rONeil = katalog->KopfzeileSuchen(oneil, true);
  EXPECT_EQ(g.Cell(TabelleBlock.ColEnde, rONeil), "2x im Plan");
  EXPECT_EQ(g.Objekt(rONeil)->Audio, true);
  // Never shown: EPG block, the other player's autostart, another week plan.
  for (int r = 1; r < g.RowCount(); ++r) {
    const common::TTabObjekt* o = g.Objekt(r);
    ASSERT_NE(o, nullptr);
    if (o->block) {
      EXPECT_TRUE(o->Name != "EPG_P1" && o->Name != "EPG_A" && o->Name != "Autostart_2" && o->Name != "Anderer Plan") << o->Name;
    }
  }
  EXPECT_FALSE(exchange::Plan().bPlaySCRVeraltet);
}

TEST_F(BlockGrid, KopfzeileNeuZaehlenStopptLaufendeEndenBeimLiveInhalt) {
  katalog->Blockzustand = {{live, false, true}, {raten, false, true}};
  katalog->BlockLaden();
  katalog->KopfzeilenAktualisieren(live, true, false);
  katalog->KopfzeilenAktualisieren(raten, true, false);
  EXPECT_TRUE(GleichGolden(GridDump(katalog->grdBlock), "block_neu_gezaehlt"));
  const KatalogGrid& g = katalog->grdBlock;
  const int kopf = katalog->KopfzeileSuchen(live, true);
  EXPECT_EQ(g.Objekt(kopf)->Zeit, -1);
  EXPECT_EQ(g.Objekt(kopf + 1)->EndeImBlock, 250);
  // The row after the live item keeps the end it was built with.
  EXPECT_EQ(g.Objekt(kopf + 3)->EndeImBlock, 75 + 0 + 250);
  const int rRaten = katalog->KopfzeileSuchen(raten, true);
  EXPECT_EQ(g.Objekt(rRaten + 1)->EndeImBlock, 25);
  EXPECT_EQ(g.Objekt(rRaten + 3)->EndeImBlock, 300);
  // Neither block is in the plan and none is an autostart block.
  EXPECT_FALSE(exchange::Plan().bPlaySCRVeraltet);
  katalog->KopfzeilenAktualisieren(oneil, true, false);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption,
            "Ein Block im Plan wurde geändert: der Sendeplan muss neu erstellt werden");
}

TEST_F(BlockGrid, AutostartNeuGezaehltUeberSpielerNummer) {
  katalog->BlockLaden();
  Eintrag(autostart, 2, 2, 250);
  // The player's autostart block is named by minus its player number.
  katalog->KopfzeilenAktualisieren(-1, true, false);
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColNr, 1), "(2)");
  EXPECT_EQ(katalog->grdBlock.Objekt(1)->Zeit, 325);
  EXPECT_TRUE(katalog->grdBlock.Objekt(1)->Plus);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "Änderung im Autostart: der Sendeplan muss neu erstellt werden");
  ASSERT_FALSE(katalog->Blockzustand.empty());
  EXPECT_TRUE(katalog->Blockzustand.front().Plus);
}

TEST_F(BlockGrid, RebuildBehaeltZustandUndLookupsFindenNamenMitHochkomma) {
  katalog->Blockzustand.push_back({oneil, false, true});
  katalog->BlockLaden();
  katalog->BlockLaden();
  const int kopf = katalog->KopfzeileSuchen(oneil, true);
  ASSERT_GT(kopf, 0);
  EXPECT_TRUE(katalog->grdBlock.Objekt(kopf)->Minus);
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColNr, kopf), "(1)");
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColName, kopf), kONeil);
  EXPECT_EQ(katalog->EndZeileFinden(oneil, true, false), kopf + 2);
  EXPECT_EQ(katalog->EndZeileFinden(oneil, false, false), 0);
  EXPECT_EQ(katalog->BlockFarbe(oneil), 0x0000FF);
  EXPECT_EQ(katalog->BlockFarbe(9999), 0xFFFFFF);
  const std::int32_t dbid = katalog->grdBlock.Objekt(kopf + 1)->id;
  EXPECT_EQ(katalog->DatenBlockZeileSuchen(dbid), kopf + 1);
  EXPECT_EQ(katalog->DatenBlockZeileSuchen(-7), 0);
  EXPECT_EQ(katalog->KopfzeileFinden(4711, katalog->grdBlock), katalog->grdBlock.RowCount() - 1);
  // Item rows of the block's content carry the P mark: the block is in the plan.
  EXPECT_EQ(katalog->grdBlock.Objekt(kopf + 1)->MarkeP, "P");
  // Removing the item's rows recounts the heading.
  katalog->DateiZeilenEntfernen(2, katalog->grdBlock, {oneil});
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColNr, katalog->KopfzeileSuchen(oneil, true)), "(1)");
  EXPECT_EQ(katalog->EndZeileFinden(oneil, true, false), katalog->KopfzeileSuchen(oneil, true) + 1);
}

TEST_F(KatalogTest, OhneBlockNurTitelzeile) {
  hauptfenster->wochenplan.iPlayerArray = {};
  hauptfenster->wochenplan.iWochenplanArray = {2};
  katalog->BlockLaden();
  EXPECT_TRUE(GleichGolden(GridDump(katalog->grdBlock), "block_leer"));
  EXPECT_EQ(katalog->grdBlock.RowCount(), 2);
  EXPECT_EQ(katalog->grdBlock.RowHeight(1), -1);
}

TEST_F(KatalogTest, FehlenderAutostartBlockWirdAngelegt) {
  hauptfenster->wochenplan.iPlayerArray = {1, 2};
  hauptfenster->wochenplan.iWochenplanArray = {0, 1};
  hauptfenster->wochenplan.Index = 1;
  Block("Autostart_1");
  katalog->BlockLaden();
  common::cBlock b;
  ASSERT_NE(b.AutostartBlockSuchen(2), 0);
  EXPECT_EQ(b.Player, 1);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "Autostart-Block für Player1 noch nicht vorhanden");
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
  EXPECT_EQ(katalog->grdBlock.Objekt(1)->Player, -2);
}

TEST_F(KatalogTest, AltesAutostartWirdUmbenanntMitSeinenZeilen) {
  Inhalt(1, "Bild", 75, 0, true);
  const std::int32_t alt = Block("Autostart");
  Eintrag(-1, 1, 1, 75);
  Eintrag(-1, 1, 2, 75);
  BenutzerSchreiben("LastBlock_3", alt);
  katalog->BlockLaden();
  common::cBlock b;
  EXPECT_EQ(b.AutostartBlockSuchen(1), alt);
  EXPECT_EQ(b.AutostartBlockSuchen(0), 0);
  EXPECT_FALSE(exchange::Plan().bPlaySCRVeraltet);
  const KatalogGrid& g = katalog->grdBlock;
  EXPECT_EQ(g.Cell(TabelleBlock.ColName, 1), "Autostart_1");
  EXPECT_EQ(g.Cell(TabelleBlock.ColNr, 1), "(2)");
  EXPECT_EQ(g.Objekt(2)->blockid, alt);
}

TEST_F(KatalogTest, BildFormatOhneGrafikWirdRepariert) {
  Inhalt(4, "HD ohne Flag", 75, 768, false);
  const std::int32_t block = Block("Autostart_1");
  const std::int32_t dbid = Eintrag(block, 4, 1, 75);
  BenutzerSchreiben("LastBlock_3", block);
  katalog->BlockLaden();
  const common::TTabObjekt* o = katalog->grdBlock.Objekt(2);
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->Grafik);
  EXPECT_FALSE(o->Video);
  common::cDatenBlock zeile;
  ASSERT_TRUE(zeile.LadenDatenBlockID(dbid));
  EXPECT_TRUE(zeile.ZeileFlag);  // the picture digit of Zeile is set
  EXPECT_EQ(zeile.Zeile, 1);
  EXPECT_NE(LogText().find("DateiInBlock(not Grafik and Grafikformat="), std::string::npos);
}

TEST_F(KatalogTest, GatterLassenDenBlockKatalogLeer) {
  Block("Autostart_1");
  struct Fall {
    bool bearbeiten, verfuegbar, epg, angezeigt, geladen;
  };
  for (const Fall& f : {Fall{false, true, true, true, false}, Fall{true, false, false, true, false},
                        Fall{true, false, true, true, true}, Fall{true, true, false, false, false}}) {
    common::Zustand().oKavro.SendeplanBearbeiten = f.bearbeiten;
    hauptfenster->sendeplanVerfuegbar = f.verfuegbar;
    hauptfenster->createEPG = f.epg;
    hauptfenster->blockKatalog = f.angezeigt;
    katalog = std::make_unique<Katalog>();
    katalog->BlockLaden();
    EXPECT_EQ(katalog->grdBlock.Objekt(1) != nullptr, f.geladen);
  }
}

TEST_F(KatalogTest, AusnahmeZeigtGridUndSchreibtLog) {
  Block("Autostart_1");
  planner::Hauptfenster().WochenplanWahl = []() -> Wochenplanwahl { throw std::runtime_error("kaputt"); };
  katalog->grdBlock.Visible = true;
  katalog->BlockLaden();
  EXPECT_TRUE(katalog->grdBlock.Visible);
  EXPECT_NE(LogText().find("Error \"BlockLaden\": kaputt"), std::string::npos);
}

TEST_F(KatalogTest, FirmwareSchwellenUndVirtuellesGeraet) {
  Block("Autostart_1", 0, -1, 2);
  Inhalt(65280, "Kanal A", 0);
  Inhalt(64769, "Logo 1", 0, 768, true);
  common::DatenArray logo;
  logo.BildNr = 1;
  common::Zustand().ArchivDateien.push_back(logo);
  struct Fall {
    std::int32_t firmware;
    bool virtuell;
    bool audio, module, logos;
  };
  for (const Fall& f : {Fall{500, false, true, true, true}, Fall{100, false, false, false, false},
                        Fall{100, true, true, true, false}}) {
    common::Zustand().oKavro.Firmware = f.firmware;
    common::Zustand().oKavro.Offline = f.virtuell;
    katalog = std::make_unique<Katalog>();
    katalog->BlockLaden();
    katalog->DateiKatalogLaden();
    EXPECT_EQ(katalog->grdBlock.Objekt(1)->Audio, f.audio) << f.firmware << f.virtuell;
    EXPECT_EQ(katalog->KopfzeileSuchen(VerzModule, false) != 0, f.module) << f.firmware << f.virtuell;
    EXPECT_EQ(katalog->KopfzeileSuchen(VerzLogo, false) != 0, f.logos) << f.firmware << f.virtuell;
  }
}

// Two folders, one named with an apostrophe, an item in both, the device
// memory list and the special folders.
class DateiGrid : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    Inhalt(1, "Bild", 75, 768, true);
    Inhalt(2, "Clip", 250);
    Inhalt(3, "Zweiter", 100);
    Inhalt(65280, "Kanal A", 0);
    Inhalt(100001, "Player 2", 0);
    Inhalt(64769, "Logo 1", 0, 768, true);
    oneil = Ordner(kONeil);
    andere = Ordner("Andere");
    Link(1, oneil);
    Link(2, oneil);
    Link(2, andere);
    Link(3, andere);
    ImGeraet(1, "Bild", 25, true);
    ImGeraet(2, "Clip", 250, false);
    ImGeraet(9000, "System", 25, true);
    // The device's file list names the logo by its item number, as
    // "Files.txt" and a logo send leave it.
    common::DatenArray logo;
    logo.Nr = logo.BildNr = 64769;
    common::Zustand().GeraeteDateien.push_back(logo);
    hauptfenster->wochenplan.BannerFlags = {false};
    const std::int32_t block = Block("Autostart_1");
    Eintrag(block, 2, 1, 250);
  }
  std::int32_t oneil = 0, andere = 0;
};

TEST_F(DateiGrid, OhneLastFolderStartetAllesGeschlossen) {
  katalog->DateiKatalogLaden();
  EXPECT_TRUE(GleichGolden(GridDump(katalog->grdGrafik), "datei_geschlossen"));
  for (const std::int32_t id : {andere, oneil, VerzGeraetespeicher, VerzModule, VerzLogo}) {
    const int r = katalog->KopfzeileSuchen(id, false);
    ASSERT_GT(r, 0) << id;
    EXPECT_FALSE(katalog->grdGrafik.Objekt(r)->Minus) << id;
  }
  // Banner flags set for no player: no banner folder.
  EXPECT_EQ(katalog->KopfzeileSuchen(VerzBanner, false), 0);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("AudioListeLaden"), 1u);
  // The folder with the apostrophe is counted exactly.
  EXPECT_EQ(katalog->grdGrafik.Cell(TabelleGrafik.ColNr, katalog->KopfzeileSuchen(oneil, false)), "(2)");
  EXPECT_EQ(katalog->grdGrafik.Cell(TabelleGrafik.ColNr, katalog->KopfzeileSuchen(VerzGeraetespeicher, false)), "(2)");
}

TEST_F(DateiGrid, LastFolderOeffnetUndRebuildBehaeltJedenZustand) {
  BenutzerSchreiben("LastFolder_3", oneil);
  katalog->DateiKatalogLaden();
  // The first load opened the last folder; the operator opens the device memory too.
  for (RZustand& z : katalog->Verzeichniszustand)
    if (z.ID == VerzGeraetespeicher) z = {VerzGeraetespeicher, false, true};
  katalog->DateiKatalogLaden();
  EXPECT_TRUE(GleichGolden(GridDump(katalog->grdGrafik), "datei_offen"));
  const KatalogGrid& g = katalog->grdGrafik;
  const int kopf = katalog->KopfzeileSuchen(oneil, false);
  ASSERT_GT(kopf, 0);
  EXPECT_TRUE(g.Objekt(kopf)->Minus);
  EXPECT_EQ(g.Objekt(kopf + 1)->Name, "Bild");
  EXPECT_EQ(g.Objekt(kopf + 2)->Name, "Clip");
  // Clip lies in the other folder as well, and in the autostart block.
  EXPECT_EQ(g.Objekt(kopf + 2)->MarkeV, "V");
  EXPECT_EQ(g.Objekt(kopf + 2)->MarkeB, "B");
  EXPECT_EQ(g.Objekt(kopf + 2)->MarkeP, "P");
  EXPECT_EQ(g.Objekt(kopf + 1)->MarkeV, "");
  EXPECT_TRUE(g.Objekt(katalog->KopfzeileSuchen(VerzGeraetespeicher, false))->Minus);
  // The folder's colour and the item under it.
  EXPECT_EQ(katalog->VerzeichnisFarbe(oneil).first, g.Objekt(kopf)->Farbe);
  EXPECT_EQ(katalog->VerzeichnisFarbe(4711), std::make_pair(0, 0));
  // Taking the item out of the folder's rows recounts it.
  katalog->DateiZeileEntfernen(2, oneil, katalog->grdGrafik);
  EXPECT_EQ(g.Cell(TabelleGrafik.ColNr, katalog->KopfzeileSuchen(oneil, false)), "(1)");
  EXPECT_EQ(katalog->EndZeileFinden(oneil, false, true), kopf + 2);
}

TEST_F(DateiGrid, GeraetespeicherMitArchivkopie) {
  BenutzerSchreiben("LastFolder_3", VerzGeraetespeicher);
  common::DatenArray anders;  // the same number with another name in the archive
  anders.BildNr = 2;
  anders.Name = "Clip alt";
  anders.Frames = 250;
  common::DatenArray nurArchiv;  // in the archive only, no display time
  nurArchiv.BildNr = 7;
  nurArchiv.Name = "Nur Archiv";
  nurArchiv.Frames = 125;
  common::Zustand().ArchivSpeicher = {anders, nurArchiv};
  katalog->DateiKatalogLaden();
  EXPECT_TRUE(GleichGolden(GridDump(katalog->grdGrafik), "datei_geraetespeicher"));
  const KatalogGrid& g = katalog->grdGrafik;
  const int kopf = katalog->KopfzeileSuchen(VerzGeraetespeicher, false);
  ASSERT_TRUE(g.Objekt(kopf)->Minus);
  EXPECT_EQ(g.Cell(TabelleGrafik.ColNr, kopf), "(3)");
  struct Erwartet {
    std::string name;
    bool nichtImGeraet, archivUngleich;
    std::int32_t zeit;
  };
  const std::vector<Erwartet> zeilen = {{"Bild", false, false, 75}, {"Clip alt", false, true, 250},
                                        {"Nur Archiv", true, false, 125}};
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    const common::TTabObjekt* o = g.Objekt(kopf + 1 + static_cast<int>(i));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Name, zeilen[i].name);
    EXPECT_EQ(o->NichtImGeraet, zeilen[i].nichtImGeraet) << o->Name;
    EXPECT_EQ(o->ArchivUngleich, zeilen[i].archivUngleich) << o->Name;
    EXPECT_EQ(o->Zeit, zeilen[i].zeit) << o->Name;
  }
}

// The device's memory list gives clips no time, only their frames: in the
// device memory folder a clip shows the catalogue's time, and a clip the
// catalogue does not know its length (a first start's demo clips read
// 00:00:00:00 before).
TEST_F(DateiGrid, ClipsImGeraetespeicherZeigenIhreLaenge) {
  BenutzerSchreiben("LastFolder_3", VerzGeraetespeicher);
  ImGeraet(5, "Unbekannt", 350, false);
  katalog->DateiKatalogLaden();
  const KatalogGrid& g = katalog->grdGrafik;
  const int kopf = katalog->KopfzeileSuchen(VerzGeraetespeicher, false);
  ASSERT_TRUE(g.Objekt(kopf)->Minus);
  std::map<std::string, std::int32_t> zeiten;
  for (int r = kopf + 1; r < g.RowCount(); ++r) {
    const common::TTabObjekt* o = g.Objekt(r);
    if (!o || o->block) break;
    zeiten[o->Name] = o->Zeit;
  }
  const std::map<std::string, std::int32_t> erwartet = {{"Bild", 75}, {"Clip", 250}, {"Unbekannt", 350}};
  EXPECT_EQ(zeiten, erwartet);
}

// The device may hold a name longer than the catalogue keeps (renamed
// there): its row in the device memory folder shows the catalogue's form,
// the first 34 characters and "~", also when the archive's differing copy
// gives the name.
TEST_F(DateiGrid, LangeGeraetenamenZeigenDieKatalogform) {
  BenutzerSchreiben("LastFolder_3", VerzGeraetespeicher);
  ImGeraet(5, "Wetterbericht für Übermorgen, Ölpreis", 350, false);
  common::DatenArray anders;  // item 5 differs in the archive
  anders.BildNr = 5;
  anders.Name = "Sportschau vom Sonntag: Ärger im Tor";
  anders.Frames = 300;
  common::Zustand().ArchivSpeicher = {anders};
  ImGeraet(6, "Wetterbericht für Übermorgen, Ölpre", 350, false);  // 35 characters stay whole
  katalog->DateiKatalogLaden();
  const KatalogGrid& g = katalog->grdGrafik;
  const int kopf = katalog->KopfzeileSuchen(VerzGeraetespeicher, false);
  ASSERT_TRUE(g.Objekt(kopf)->Minus);
  std::map<std::int32_t, std::string> namen;
  for (int r = kopf + 1; r < g.RowCount(); ++r) {
    const common::TTabObjekt* o = g.Objekt(r);
    if (!o || o->block) break;
    namen[o->DatenID] = o->Name;
    EXPECT_EQ(g.Cell(TabelleGrafik.ColName, r), o->Name);
  }
  EXPECT_EQ(namen[5], "Sportschau vom Sonntag: Ärger im T~");
  EXPECT_EQ(namen[6], "Wetterbericht für Übermorgen, Ölpre");
}

TEST_F(DateiGrid, OrdnenNachMarkeRechnetMarkenVorher) {
  BenutzerSchreiben("LastFolder_3", oneil);
  katalog->grdGrafik.Sortierung(TabelleGrafik.ColName)->Aktiv = false;
  katalog->grdGrafik.Sortierung(TabelleGrafik.ColV)->Aktiv = true;  // descending: marked items first
  katalog->DateiKatalogLaden();
  const int kopf = katalog->KopfzeileSuchen(oneil, false);
  EXPECT_EQ(katalog->grdGrafik.Objekt(kopf + 1)->Name, "Clip");
  EXPECT_EQ(katalog->grdGrafik.Objekt(kopf + 1)->MarkeV, "V");
  EXPECT_EQ(katalog->grdGrafik.Objekt(kopf + 2)->Name, "Bild");
}

TEST_F(DateiGrid, ModulOrdnerVerschwindetOhneModule) {
  katalog->DateiKatalogLaden();
  ASSERT_GT(katalog->KopfzeileSuchen(VerzModule, false), 0);
  const int rowsVorher = katalog->grdGrafik.RowCount();
  for (const std::int32_t nummer : {65280, 100001}) {
    common::cDaten d;
    ASSERT_TRUE(d.LadenDatenID(nummer));
    ASSERT_TRUE(d.Loeschen());
  }
  katalog->SonderVerzeichnisLaden(false, VerzModule);
  EXPECT_EQ(katalog->KopfzeileSuchen(VerzModule, false), 0);
  EXPECT_EQ(katalog->grdGrafik.RowCount(), rowsVorher - 3);
  EXPECT_GT(katalog->KopfzeileSuchen(VerzLogo, false), 0);
}

// A logo counts where the device's file list, or the archive's, holds its
// item: the folder "Logo" reads the number of such logos.
TEST_F(DateiGrid, LogoOrdnerZaehltDieLogosDerDateilisten) {
  common::DatenArray imArchiv;
  imArchiv.Nr = imArchiv.BildNr = 64770;
  Inhalt(64770, "Logo 2", 0, 768, true);
  Inhalt(64771, "Logo 3", 0, 768, true);  // in neither list: not shown
  common::Zustand().ArchivDateien = {imArchiv};
  katalog->DateiKatalogLaden();
  const int kopf = katalog->KopfzeileSuchen(VerzLogo, false);
  ASSERT_GT(kopf, 0);
  EXPECT_EQ(katalog->grdGrafik.Cell(TabelleGrafik.ColNr, kopf), "(2)");
  EXPECT_EQ(katalog->grdGrafik.Objekt(kopf + 1)->Name, "Logo 1");
  EXPECT_EQ(katalog->grdGrafik.Objekt(kopf + 1)->BildNr, 1);
  EXPECT_EQ(katalog->grdGrafik.Objekt(kopf + 2)->Name, "Logo 2");

  common::Zustand().GeraeteDateien.clear();
  common::Zustand().ArchivDateien.clear();
  katalog->SonderVerzeichnisLaden(false, VerzLogo);
  EXPECT_EQ(katalog->grdGrafik.Cell(TabelleGrafik.ColNr, katalog->KopfzeileSuchen(VerzLogo, false)), "(0)");
}

// A special folder that was empty (no sign) and gets its first item while
// the grid stands (a logo or banner run refills it) shows "+" and opens, as
// it does after a full rebuild.
TEST_F(DateiGrid, LeererSonderordnerZeigtNachDemErstenEintragPlus) {
  struct Fall {
    std::int32_t ordner;
    std::int32_t datenID;
  };
  for (const Fall& f : {Fall{VerzLogo, 64770}, Fall{VerzBanner, 64784}}) {
    SCOPED_TRACE(f.ordner);
    common::Zustand().GeraeteDateien.clear();
    common::Zustand().ArchivDateien.clear();
    hauptfenster->wochenplan.BannerFlags = {true};
    katalog = std::make_unique<Katalog>();
    katalog->DateiKatalogLaden();
    int kopf = katalog->KopfzeileSuchen(f.ordner, false);
    ASSERT_GT(kopf, 0);
    ASSERT_EQ(katalog->grdGrafik.Cell(TabelleGrafik.ColNr, kopf), "(0)");
    ASSERT_FALSE(katalog->grdGrafik.Objekt(kopf)->Plus);

    // The run that sent the item: its catalogue item and the file list.
    Inhalt(f.datenID, "Neu", 0, 768, true);
    common::DatenArray datei;
    datei.Nr = datei.BildNr = f.datenID;
    common::Zustand().GeraeteDateien = {datei};
    katalog->SonderVerzeichnisLaden(false, f.ordner);
    kopf = katalog->KopfzeileSuchen(f.ordner, false);
    ASSERT_GT(kopf, 0);
    EXPECT_EQ(katalog->grdGrafik.Cell(TabelleGrafik.ColNr, kopf), "(1)");
    EXPECT_TRUE(katalog->grdGrafik.Objekt(kopf)->Plus);
    EXPECT_FALSE(katalog->grdGrafik.Objekt(kopf)->Minus);
    EXPECT_FALSE(katalog->grdGrafik.Objekt(kopf + 1)->Sichtbar);
    // A rebuild keeps the folder closed with its sign.
    katalog->DateiKatalogLaden();
    kopf = katalog->KopfzeileSuchen(f.ordner, false);
    ASSERT_GT(kopf, 0);
    EXPECT_TRUE(katalog->grdGrafik.Objekt(kopf)->Plus);
  }
}

TEST_F(DateiGrid, BannerOrdnerNachBannerFlags) {
  Inhalt(64784, "Banner 1", 0, 768, true);
  struct Fall {
    std::vector<bool> flags;
    std::int32_t index;
    bool gezeigt;
  };
  for (const Fall& f : {Fall{{}, 0, false}, Fall{{false}, 0, false}, Fall{{true}, 0, true}, Fall{{true}, 1, true}}) {
    hauptfenster->wochenplan.BannerFlags = f.flags;
    hauptfenster->wochenplan.iWochenplanArray = {0, 1};
    hauptfenster->wochenplan.Index = f.index;
    katalog = std::make_unique<Katalog>();
    katalog->DateiKatalogLaden();
    const int kopf = katalog->KopfzeileSuchen(VerzBanner, false);
    EXPECT_EQ(kopf != 0, f.gezeigt) << f.flags.size() << " " << f.index;
    if (kopf != 0) {
      EXPECT_EQ(katalog->grdGrafik.Cell(TabelleGrafik.ColNr, kopf), "(1)");
    }
  }
}

TEST_F(DateiGrid, VerwendungUndOrdnerWahl) {
  const Verwendung m = katalog->VerwendungErmitteln(2, oneil);
  EXPECT_EQ(m.V, "V");
  EXPECT_EQ(m.B, "B");
  EXPECT_EQ(m.P, "P");
  const Verwendung n = katalog->VerwendungErmitteln(1, oneil);
  EXPECT_EQ(n.V + n.B + n.P, "");
  katalog->VerzeichnisLaden();
  ASSERT_EQ(katalog->cmbVerzeichnis.Eintraege.size(), 3u);
  EXPECT_EQ(katalog->cmbVerzeichnis.Eintraege[0], "Kein Verzeichnis");
  EXPECT_EQ(katalog->cmbVerzeichnis.Objekte[1].Name, kONeil);
  EXPECT_EQ(katalog->cmbVerzeichnis.Objekte[1].VerzeichnisID, oneil);
  EXPECT_EQ(katalog->cmbVerzeichnis.ItemIndex, 0);
}

TEST_F(DateiGrid, SeamRebuildsTheGrids) {
  KatalogDienste dienste;
  katalog->DiensteEintragen(dienste);
  dienste.KatalogeAktualisieren();
  EXPECT_GT(katalog->KopfzeileSuchen(oneil, false), 0);
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColName, 1), "Autostart_1");
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
