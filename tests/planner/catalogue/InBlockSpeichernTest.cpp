// Items into blocks: copies and moves from both grids and the clipboard,
// the numbering of the rows, display times and logos by source, and what
// the week plan is told.
#include <gtest/gtest.h>

#include <tuple>

#include "KatalogFixture.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/PlanZustand.h"

namespace kavro::planner::catalogue::test {
namespace {

// One stored row of a block as the table holds it.
struct Zeile {
  std::int32_t DatenID;
  std::int32_t Roh;  // the raw Zeile value "1" + %.5d + picture digit
  std::int32_t Zeit;
  std::int32_t Logo;
  bool operator==(const Zeile&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Zeile& z) {
  return o << "{" << z.DatenID << ", " << z.Roh << ", " << z.Zeit << ", " << z.Logo << "}";
}

std::vector<Zeile> ZeilenVon(std::int32_t block) {
  common::cDatenBlock alle;
  alle.AlleLadenBlockID(block);
  std::vector<Zeile> aus;
  for (const auto& z : alle.DatenBlockAlle)
    aus.push_back({z->DatenID, 1000000 + 10 * z->Zeile + (z->ZeileFlag ? 1 : 0), z->ZeitBlock, z->LogoNr});
  std::sort(aus.begin(), aus.end(), [](const Zeile& a, const Zeile& b) { return a.Roh < b.Roh; });
  return aus;
}

// Pictures 1 and 3, clips 2 and 4; two folders; two blocks in the plan and
// an empty one, all open in the block grid.
class InBlock : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    Inhalt(1, "Bild A", 100, 768, true);
    Inhalt(2, "Clip B", 250);
    Inhalt(3, "Bild C", 50, 768, true);
    Inhalt(4, "Clip D", 500);
    ordner = Ordner("Ordner");
    Link(1, ordner);
    Link(2, ordner);
    Link(3, ordner);
    quelle = Block("Quelle");
    q1 = Reihe(quelle, 2, 1, 240, 3);
    q2 = Reihe(quelle, 4, 2, 480);
    q3 = Reihe(quelle, 1, 3, 125, 2);
    ziel = Block("Ziel");
    z1 = Reihe(ziel, 3, 1, 60);
    z2 = Reihe(ziel, 4, 2, 500);
    leer = Block("Leer");
    PlanEintrag(quelle, 2, 1000);
    PlanEintrag(ziel, 5, 2000);
    Laden();
  }
  void Laden() {
    katalog->Blockzustand.clear();
    for (const std::int32_t b : {quelle, ziel, leer}) katalog->Blockzustand.push_back({b, false, true});
    katalog->BlockLaden();
    katalog->Verzeichniszustand = {{ordner, false, true}};
    katalog->DateiKatalogLaden();
  }
  // A block row with the picture digit its item calls for.
  std::int32_t Reihe(std::int32_t block, std::int32_t daten, std::int32_t nr, std::int32_t zeit, std::int32_t logo = 0) {
    common::cDatenBlock e;
    e.Neu = true;
    e.BlockID = block;
    e.DatenID = daten;
    e.Zeile = nr;
    e.ZeileFlag = daten == 1 || daten == 3;
    e.ZeitBlock = zeit;
    e.LogoNr = static_cast<std::uint8_t>(logo);
    e.BlockName = "test";
    e.DatenDesBlocksSpeichern();
    return e.DatenBlockID;
  }
  void PlanEintrag(std::int32_t block, std::int32_t tag, std::int32_t zeit) {
    common::cBlockZeiten z;
    z.Neu = true;
    z.BlockID = block;
    z.Tag = tag;
    z.Zeit = zeit;
    z.SenderID = 0;
    z.Speichern();
  }
  // Marks the item rows of the grid whose DatenID is listed (under the
  // heading of `unter`).
  void Markieren(KatalogGrid& g, std::int32_t unter, std::initializer_list<std::int32_t> daten) {
    for (int r = 1; r < g.RowCount(); ++r) {
      common::TTabObjekt* o = g.Objekt(r);
      if (!o) continue;
      o->Markiert = false;
      if (!o->block && o->blockid == unter)
        for (const std::int32_t d : daten)
          if (o->DatenID == d) o->Markiert = true;
    }
  }
  std::string Kopf(std::int32_t block, int spalte) {
    return katalog->grdBlock.Cell(spalte, katalog->KopfzeileSuchen(block, true));
  }
  // DatenIDs of the block's item rows in the grid, top to bottom.
  std::vector<std::int32_t> GridZeilen(std::int32_t block) {
    std::vector<std::int32_t> aus;
    const int kopf = katalog->KopfzeileSuchen(block, true);
    for (int r = kopf + 1; r < katalog->grdBlock.RowCount(); ++r) {
      const common::TTabObjekt* o = katalog->grdBlock.Objekt(r);
      if (!o || o->block) break;
      aus.push_back(o->DatenID);
    }
    return aus;
  }
  std::int32_t ordner = 0, quelle = 0, ziel = 0, leer = 0;
  std::int32_t q1 = 0, q2 = 0, q3 = 0, z1 = 0, z2 = 0;
};

TEST_F(InBlock, DreiInhalteInLeerenBlock) {
  Markieren(katalog->grdGrafik, ordner, {1, 2, 3});
  hauptfenster->protokoll.leeren();
  katalog->InBlockSpeichern(leer, 0, katalog->grdGrafik, false, false, false);

  // In the grid's order (by name); pictures carry the picture digit; each
  // takes the item's own time.
  EXPECT_EQ(ZeilenVon(leer), (std::vector<Zeile>{{1, 1000011, 100, 0}, {3, 1000021, 50, 0}, {2, 1000030, 250, 0}}));
  EXPECT_EQ(Kopf(leer, TabelleBlock.ColNr), "(3)");
  EXPECT_EQ(Kopf(leer, TabelleBlock.ColZeit), common::FramesInZeitMitTag(400, 25));
  // Its rows were never built: the heading shows the sign, no rows appear.
  EXPECT_TRUE(GridZeilen(leer).empty());
  EXPECT_TRUE(katalog->grdBlock.Objekt(katalog->KopfzeileSuchen(leer, true))->Plus);
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  // A copy changes the target's duration: the plan days are redrawn.
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayZeichnen"), 1u);
  // The source folder still holds its items.
  EXPECT_EQ(katalog->grdGrafik.Cell(TabelleGrafik.ColNr, katalog->KopfzeileSuchen(ordner, false)), "(3)");
}

TEST_F(InBlock, EinfuegestelleBestimmtDieReihenfolge) {
  struct Fall {
    const char* was;
    bool nachErster;  // after the first row, else at the top
    std::vector<std::int32_t> erwartet;
  };
  for (const Fall& f : {Fall{"heading drop", false, {1, 3, 4}}, Fall{"after row 1", true, {3, 1, 4}}}) {
    TearDown();
    SetUp();
    Markieren(katalog->grdGrafik, ordner, {1});
    katalog->InBlockSpeichern(ziel, f.nachErster ? z1 : 0, katalog->grdGrafik, false, false, false);
    std::vector<std::int32_t> daten;
    std::vector<std::int32_t> roh;
    for (const Zeile& z : ZeilenVon(ziel)) {
      daten.push_back(z.DatenID);
      roh.push_back((z.Roh / 10) % 100000);
    }
    EXPECT_EQ(daten, f.erwartet) << f.was;
    EXPECT_EQ(roh, (std::vector<std::int32_t>{1, 2, 3})) << f.was;
    EXPECT_EQ(GridZeilen(ziel), f.erwartet) << f.was;
    EXPECT_EQ(Kopf(ziel, TabelleBlock.ColZeit), common::FramesInZeitMitTag(660, 25)) << f.was;
  }
}

TEST_F(InBlock, UmsortierenImBlockAendertKeineDauer) {
  const std::string dauer = Kopf(quelle, TabelleBlock.ColZeit);
  Markieren(katalog->grdBlock, quelle, {1});  // the last row to the top
  hauptfenster->protokoll.leeren();
  katalog->InBlockSpeichern(quelle, 0, katalog->grdBlock, false, true, false);

  EXPECT_EQ(ZeilenVon(quelle),
            (std::vector<Zeile>{{1, 1000011, 125, 2}, {2, 1000020, 240, 3}, {4, 1000030, 480, 0}}));
  EXPECT_EQ(GridZeilen(quelle), (std::vector<std::int32_t>{1, 2, 4}));
  EXPECT_EQ(Kopf(quelle, TabelleBlock.ColZeit), dauer);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayAdd"), 0u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayZeichnen"), 0u);
}

TEST_F(InBlock, VerschiebenNummeriertBeideBloeckeUndZeichnetQuellTage) {
  Markieren(katalog->grdBlock, quelle, {2, 4});
  hauptfenster->protokoll.leeren();
  katalog->InBlockSpeichern(ziel, z1, katalog->grdBlock, false, true, false);

  // Moved rows keep their time and logo; both blocks run 1..n.
  EXPECT_EQ(ZeilenVon(ziel), (std::vector<Zeile>{{3, 1000011, 60, 0},
                                                 {2, 1000020, 240, 3},
                                                 {4, 1000030, 480, 0},
                                                 {4, 1000040, 500, 0}}));
  EXPECT_EQ(ZeilenVon(quelle), (std::vector<Zeile>{{1, 1000011, 125, 2}}));
  EXPECT_EQ(GridZeilen(ziel), (std::vector<std::int32_t>{3, 2, 4, 4}));
  EXPECT_EQ(GridZeilen(quelle), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(Kopf(quelle, TabelleBlock.ColNr), "(1)");
  EXPECT_EQ(Kopf(ziel, TabelleBlock.ColNr), "(4)");
  // The source block's day (Friday is the target's, noted by nobody here).
  EXPECT_EQ(hauptfenster->protokoll.von("BlockArrayAdd"), (std::vector<std::string>{"BlockArrayAdd(2, 0)"}));
  EXPECT_EQ(hauptfenster->protokoll.von("FolgetageMerken"), (std::vector<std::string>{"FolgetageMerken(2, false)"}));
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayZeichnen"), 1u);
}

TEST_F(InBlock, ZeitUndLogoNachHerkunft) {
  common::Zustand().oKavro.GrafikStandzeit = 150;
  // A banner row of folder -3 in a file grid of its own.
  KatalogGrid banner = DateiGridAnlegen();
  const int r = banner.ZeileAnhaengen();
  auto o = std::make_unique<common::TTabObjekt>();
  o->DatenID = 3;
  o->BildNr = 3;
  o->Name = "Bild C";
  o->Zeit = 50;
  o->Grafik = true;
  o->blockid = VerzBanner;
  o->Sichtbar = o->Markiert = true;
  o->Logo = 7;  // never taken from the file grid
  banner.ObjektSetzen(r, std::move(o));
  katalog->InBlockSpeichern(leer, 0, banner, false, false, false);
  // The clipboard keeps its time, never a logo.
  katalog->Zwischenablage = {{4, "4", "Clip D", q2, quelle, false, 333, 5}};
  katalog->InBlockSpeichern(leer, 0, katalog->grdBlock, false, false, true);
  // A block row brings its time in that block and its logo.
  Markieren(katalog->grdBlock, quelle, {2});
  katalog->InBlockSpeichern(leer, 0, katalog->grdBlock, false, false, false);

  EXPECT_EQ(ZeilenVon(leer), (std::vector<Zeile>{{2, 1000010, 240, 3}, {4, 1000020, 333, 0}, {3, 1000031, 150, 0}}));
  // A copy leaves the source block as it was.
  EXPECT_EQ(ZeilenVon(quelle).size(), 3u);
}

TEST_F(InBlock, GanzeKoepfeGeraetespeicherUndSonderfaelle) {
  // The device memory: an entry without a content record gets one; system
  // files (8000 and up) stay out.
  ImGeraet(7, "Neu im Gerät", 90, true);
  common::Zustand().Geraetespeicher.back().Zeit = 90;
  ImGeraet(9001, "System", 25, true);
  KatalogGrid g = DateiGridAnlegen();
  auto kopf = std::make_unique<common::TTabObjekt>();
  kopf->block = kopf->Markiert = true;
  kopf->blockid = VerzGeraetespeicher;
  g.ObjektSetzen(g.ZeileAnhaengen(), std::move(kopf));
  katalog->InBlockSpeichern(leer, 0, g, true, false, false);
  EXPECT_EQ(ZeilenVon(leer), (std::vector<Zeile>{{7, 1000011, 90, 0}}));
  common::cDaten neu;
  ASSERT_TRUE(neu.LadenDatenID(7));
  EXPECT_EQ(neu.BildNr, "7");
  EXPECT_EQ(neu.Name, "Neu im Gerät");
  EXPECT_TRUE(neu.Grafik);
  EXPECT_EQ(neu.Zeit, 90);
  EXPECT_EQ(Kopf(leer, TabelleBlock.ColNr), "(1)");

  // A marked heading among marked items stores the whole block.
  Markieren(katalog->grdBlock, ziel, {});
  katalog->grdBlock.Objekt(katalog->KopfzeileSuchen(ziel, true))->Markiert = true;
  katalog->InBlockSpeichern(leer, 0, katalog->grdBlock, false, false, false);
  std::vector<std::int32_t> daten;
  for (const Zeile& z : ZeilenVon(leer)) daten.push_back(z.DatenID);
  EXPECT_EQ(daten, (std::vector<std::int32_t>{3, 4, 7}));
}

// An item of the device memory without a content record gets one under
// the catalogue's form of a long device name.
TEST_F(InBlock, LangerGeraetenameKommtGekuerztInDenKatalog) {
  ImGeraet(7, "Wetterbericht für Übermorgen, Ölpreis", 90, true);
  KatalogGrid g = DateiGridAnlegen();
  auto kopf = std::make_unique<common::TTabObjekt>();
  kopf->block = kopf->Markiert = true;
  kopf->blockid = VerzGeraetespeicher;
  g.ObjektSetzen(g.ZeileAnhaengen(), std::move(kopf));
  katalog->InBlockSpeichern(leer, 0, g, true, false, false);
  common::cDaten neu;
  ASSERT_TRUE(neu.LadenDatenID(7));
  EXPECT_EQ(neu.Name, "Wetterbericht für Übermorgen, Ölpr~");
  EXPECT_EQ(common::Zustand().Geraetespeicher.back().Name, "Wetterbericht für Übermorgen, Ölpreis");
}

TEST_F(InBlock, AutostartNameUndModulNullWerdenBeachtet) {
  const std::int32_t alt = Block("AUTOSTART");
  Inhalt(65100, "Modul ohne Datei", 0);
  common::cDaten().FeldAendernDatenID(65100, "BildNr", common::Wert{std::string("0")});
  KatalogGrid g = DateiGridAnlegen();
  auto kopf = std::make_unique<common::TTabObjekt>();
  kopf->block = kopf->Markiert = true;
  kopf->blockid = VerzModule;
  g.ObjektSetzen(g.ZeileAnhaengen(), std::move(kopf));
  Link(65100, VerzModule);
  Link(1, VerzModule);
  katalog->InBlockSpeichern(alt, 0, g, true, false, false);
  // The older data set's autostart block: rows under -1, none for number "0".
  EXPECT_TRUE(ZeilenVon(alt).empty());
  EXPECT_EQ(ZeilenVon(-1), (std::vector<Zeile>{{1, 1000011, 100, 0}}));
}

TEST_F(InBlock, UeberNeunundneunzigInhalteVerstecktDasGridUndZaehltAlle) {
  for (int i = 0; i < 120; ++i) katalog->Zwischenablage.push_back({2, "2", "Clip B", 0, ordner, false, 25, 0});
  katalog->InBlockSpeichern(ziel, 0, katalog->grdBlock, false, false, true);
  const auto zeilen = ZeilenVon(ziel);
  ASSERT_EQ(zeilen.size(), 122u);
  for (std::size_t i = 0; i < zeilen.size(); ++i) EXPECT_EQ((zeilen[i].Roh / 10) % 100000, static_cast<int>(i) + 1);
  EXPECT_EQ(zeilen[120].DatenID, 3);
  EXPECT_EQ(zeilen[121].DatenID, 4);
  EXPECT_TRUE(katalog->grdBlock.Visible);
  EXPECT_EQ(Kopf(ziel, TabelleBlock.ColNr), "(122)");
  EXPECT_EQ(GridZeilen(ziel).size(), 122u);
}

TEST_F(InBlock, NummernOhneLueckenNachLoeschen) {
  const std::int32_t b = Block("Lücken");
  Eintrag(b, 1, 1, 10);
  Eintrag(b, 2, 4, 10);
  Eintrag(b, 3, 9, 10);
  auto nummern = [&](std::int32_t block) {
    std::vector<std::pair<std::int32_t, std::int32_t>> aus;
    for (const Zeile& z : ZeilenVon(block)) aus.emplace_back(z.DatenID, (z.Roh / 10) % 100000);
    return aus;
  };
  katalog->DatenBlockAktualisieren(b, 0);
  EXPECT_EQ(nummern(b), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {2, 2}, {3, 3}}));
  // A caller that deleted row 2 passes 2: row 1 stays, the rest close up.
  const std::int32_t c = Block("Zwei fehlt");
  Eintrag(c, 1, 1, 10);
  Eintrag(c, 2, 3, 10);
  Eintrag(c, 3, 4, 10);
  katalog->DatenBlockAktualisieren(c, 2);
  EXPECT_EQ(nummern(c), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {2, 2}, {3, 3}}));
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
