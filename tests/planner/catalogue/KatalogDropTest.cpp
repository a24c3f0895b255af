// Drops inside the catalogue carried out over the table fixtures: decided by
// dropDecision on the real grids, then done. Folder headings become blocks,
// block headings copy and blocks become folders, rows are reordered inside a
// block, logos land on blocks and items.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/KatalogBlockBefehle.h"
#include "planner/catalogue/KatalogDrop.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "planner/catalogue/KatalogZwischenablage.h"
#include "planner/catalogue/MarkierEngine.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

using common::Filter;
using texts::GetTextSprache;

// The tests pair this DatenID with BildNr 2 and expect LogoNr 3 on the targets: the stored logo
// number is one above the file number, and 0 stays free for an item without a logo.
constexpr std::int32_t kSenderlogo = common::ErsteLogoNr + 2;  // file number 2

// Blocks "Alpha" (clips 1, 2, 3) and "Beta" (clip 4); folder "Promo"
// (clips 1, 4); the logo folder with "Kein Logo" and a station logo.
class Drop : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    // Clip d lasts 100 * d, so clip 3 has 300, the same length its block row gets below.
    for (std::int32_t d : {1, 2, 3, 4}) Inhalt(d, "Clip " + std::to_string(d), 100 * d);
    alpha = Block("Alpha", 0, -1, 2);
    Eintrag(alpha, 1, 1, 100);
    Eintrag(alpha, 2, 2, 200);
    Eintrag(alpha, 3, 3, 300);
    beta = Block("Beta");
    Eintrag(beta, 4, 1, 400);
    promo = Ordner("Promo");
    Link(1, promo);
    Link(4, promo);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // IniFile is made on it. With PlayerLogo=1 and no PlayerBanner a station logo may be dropped;
    // the banner test rewrites this file to get the refusal.
    std::ofstream(ordner / "4711.ini") << "[Encoder]\r\nPlayerLogo=1\r\n";
    common::Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "4711.ini");
    // The open state has to be set before loading: Zeile finds an item only if its row stands in
    // the grid, and a closed heading may not have its rows built yet.
    katalog->Blockzustand = {{alpha, false, true}, {beta, false, true}};
    katalog->BlockLaden();
    katalog->Verzeichniszustand = {{promo, false, true}};
    katalog->DateiKatalogLaden();
    // The plan is shared by the whole process. Without the reset, bPlaySCRVeraltet or a caption
    // left by another test could satisfy the logo checks.
    exchange::Plan().reset();
    exchange::Plan().PlayerNummern = {1};
    // Each object is handed the ones made before it, so this order is fixed. The members are
    // declared in the same order and therefore destroyed in reverse, with drop going first.
    markierung = std::make_unique<MarkierEngine>(*katalog);
    entfernen = std::make_unique<KatalogEntfernen>(*katalog, *markierung, box);
    befehle = std::make_unique<KatalogBlockBefehle>(*katalog, *markierung, *entfernen, box);
    ordnerOps = std::make_unique<KatalogOrdner>(*katalog, *markierung, *entfernen, box);
    ablage = std::make_unique<KatalogZwischenablage>(*katalog, *ordnerOps);
    drop = std::make_unique<KatalogDrop>(*katalog, *markierung, *befehle, *ordnerOps, *ablage);
    // Ziehen sends no mouse events, so the pressed button that a real drag leaves in the marking
    // is set by hand, for drags from either grid.
    markierung->blockselekt.MausGedrueckt = markierung->grafikselekt.MausGedrueckt = true;
  }
  KatalogGrid& Grid(GridArt a) { return a == GridArt::Block ? katalog->grdBlock : katalog->grdGrafik; }
  int Kopf(GridArt a, std::int32_t id) { return katalog->KopfzeileSuchen(id, a == GridArt::Block); }
  // Walks down from the heading of kopfID and stops at the next heading or a row without an
  // object, so an equal clip in a later block is not found by mistake. With Alpha's heading in row
  // h, clip 3 is in row h + 3. Returns 0 if the heading or the item is absent; row 0 is the title
  // row and can't be an item.
  int Zeile(GridArt a, std::int32_t kopfID, std::int32_t datenID) {
    KatalogGrid& g = Grid(a);
    const int kopf = Kopf(a, kopfID);
    for (int r = kopf + 1; kopf > 0 && r < g.RowCount(); ++r) {
      const auto* o = g.Objekt(r);
      if (!o || o->block) break;
      if (o->DatenID == datenID) return r;
    }
    return 0;
  }
  // Replaces the marking of one grid and leaves the other grid's alone. A row of 0, meaning that
  // Kopf or Zeile found nothing, fails the test here; the assertion leaves only this helper, so
  // the caller still runs on.
  void Markieren(GridArt a, std::initializer_list<int> zeilen) {
    KatalogGrid& g = Grid(a);
    for (int r = 1; r < g.RowCount(); ++r)
      if (auto* o = g.Objekt(r)) o->Markiert = false;
    for (int r : zeilen) {
      ASSERT_GT(r, 0);
      g.Objekt(r)->Markiert = true;
    }
  }
  // Decides and does the drop of a drag that started on row start.
  DropErgebnis Ziehen(GridArt von, int start, GridArt nach, int zeile, bool rechts = false) {
    // Source and situation are taken from the state before the drop, since carrying it out can
    // rebuild the grids and shift the rows. A target row of 0 stands for the empty area below the
    // rows.
    const ZiehQuelle q = ZiehQuelleAus(*katalog, von, start, rechts);
    const DropLage l = DropLageJetzt(*markierung, von);
    const DropErgebnis e = dropDecision(q, nach == GridArt::Block ? ZielGridArt::BlockGrid : ZielGridArt::DateiGrid,
                                        Grid(nach), zeile, l);
    // Carried out for a refused result too, so that a test can check that a refusal stores
    // nothing.
    drop->Ausfuehren(q, e);
    return e;
  }
  // Reads the stored rows, not the grid, and returns their clips by row number. Rows (1, clip 2),
  // (2, clip 3), (3, clip 1) give {2, 3, 1}. Gaps in the numbering don't show in the result.
  std::vector<std::int32_t> Reihen(std::int32_t block) {
    common::cDatenBlock z;
    z.SetFilter(Filter::gleich("BlockID", block));
    z.AlleLaden();
    std::vector<std::pair<std::int32_t, std::int32_t>> r;
    for (const auto& e : z.DatenBlockAlle) r.emplace_back(e->Zeile, e->DatenID);
    std::sort(r.begin(), r.end());
    std::vector<std::int32_t> v;
    for (const auto& [zeile, d] : r) v.push_back(d);
    return v;
  }
  // One logo number for each stored row, in the order the table delivers them. Where the values
  // differ, sort before comparing.
  std::vector<std::int32_t> Logos(std::int32_t block) {
    common::cDatenBlock z;
    z.SetFilter(Filter::gleich("BlockID", block));
    z.AlleLaden();
    std::vector<std::int32_t> v;
    for (const auto& e : z.DatenBlockAlle) v.push_back(e->LogoNr);
    return v;
  }
  // Names need not be unique: a copied block keeps its name, so "Alpha" can yield two ids.
  std::vector<std::int32_t> BloeckeNamens(const std::string& name) {
    common::cBlock b;
    b.AlleLaden();
    std::vector<std::int32_t> v;
    for (const auto& x : b.Bloecke)
      if (x->Name == name) v.push_back(x->BlockID);
    return v;
  }
  // A logo row in the file grid's logo folder.
  int LogoZeile(std::int32_t datenID, std::int32_t bildNr, const std::string& name) {
    // Adds the row to the grid only. A logo that also needs its data record gets it from a
    // separate Inhalt call, and a reload of the file grid may drop the row again.
    KatalogGrid& g = katalog->grdGrafik;
    const int r = g.ZeileAnhaengen();
    auto o = std::make_unique<common::TTabObjekt>();
    o->blockid = VerzLogo;
    o->DatenID = datenID;
    o->BildNr = bildNr;
    o->Name = name;
    o->Sichtbar = true;
    // The grid takes over the object here, so o must not be used afterwards.
    g.ObjektSetzen(r, std::move(o));
    return r;
  }

  std::int32_t alpha = 0, beta = 0, promo = 0;
  LoeschBox box;
  // Stands in for the input boxes: eingaben holds the answers to give, eingabeGefragt records what
  // was asked.
  kavro::test::BoxSkript boxen;
  std::unique_ptr<MarkierEngine> markierung;
  std::unique_ptr<KatalogEntfernen> entfernen;
  std::unique_ptr<KatalogBlockBefehle> befehle;
  std::unique_ptr<KatalogOrdner> ordnerOps;
  std::unique_ptr<KatalogZwischenablage> ablage;
  std::unique_ptr<KatalogDrop> drop;
};

TEST_F(Drop, OrdnerKopfAufLeereFlaecheMachtBlockMitAllenEintraegen) {
  // Only the heading is marked, not its items, and still both clips have to arrive in the new
  // block.
  Markieren(GridArt::Datei, {Kopf(GridArt::Datei, promo)});
  const DropErgebnis e = Ziehen(GridArt::Datei, Kopf(GridArt::Datei, promo), GridArt::Block, 0);
  EXPECT_EQ(e.Status, GetTextSprache(1213));
  const auto neu = BloeckeNamens("Promo");
  ASSERT_EQ(neu.size(), 1u);
  EXPECT_EQ(Reihen(neu[0]), (std::vector<std::int32_t>{1, 4}));
  const int kopf = Kopf(GridArt::Block, neu[0]);
  ASSERT_GT(kopf, 0);
  EXPECT_TRUE(katalog->grdBlock.Objekt(kopf)->Markiert);
  EXPECT_TRUE(boxen.eingabeGefragt.empty());  // named like the folder, not asked
}

TEST_F(Drop, EintraegeAufLeereFlaecheFragenNachDemNamen) {
  // One of the folder's two items is marked, so the new block may hold clip 4 but not clip 1.
  Markieren(GridArt::Datei, {Zeile(GridArt::Datei, promo, 4)});
  boxen.eingaben = {std::string("Abend")};
  Ziehen(GridArt::Datei, Zeile(GridArt::Datei, promo, 4), GridArt::Block, 0);
  ASSERT_EQ(boxen.eingabeGefragt.size(), 1u);
  const auto neu = BloeckeNamens("Abend");
  ASSERT_EQ(neu.size(), 1u);
  EXPECT_EQ(Reihen(neu[0]), (std::vector<std::int32_t>{4}));
  // The transfer window's block choices offer it.
  EXPECT_EQ(transfer->protokoll.anzahl("BlockKombosFreigeben"), 1u);
  // Cancelled: no block, nothing stored.
  const auto anzahl = [] {
    // Loads the table afresh on every call, so the two counts compare what is stored before and
    // after the cancel.
    common::cBlock b;
    b.AlleLaden();
    return b.Bloecke.size();
  };
  const std::size_t vorher = anzahl();
  // An empty optional is the answer of a cancelled input box. The release count below stays at 1
  // from the first drop.
  boxen.eingaben = {std::nullopt};
  Ziehen(GridArt::Datei, Zeile(GridArt::Datei, promo, 4), GridArt::Block, 0);
  EXPECT_EQ(anzahl(), vorher);
  EXPECT_EQ(Reihen(neu[0]), (std::vector<std::int32_t>{4}));
  EXPECT_EQ(transfer->protokoll.anzahl("BlockKombosFreigeben"), 1u);
}

TEST_F(Drop, BlockKopfAufAnderenBlockKopiertAnDenAnfang) {
  Markieren(GridArt::Block, {Kopf(GridArt::Block, alpha)});
  const DropErgebnis e = Ziehen(GridArt::Block, Kopf(GridArt::Block, alpha), GridArt::Block,
                                Kopf(GridArt::Block, beta));
  EXPECT_EQ(e.Status, GetTextSprache(1729) + "Beta\"");
  // A drop on the heading puts the clips before the present ones: {4} becomes {1, 2, 3, 4}. Alpha
  // keeps its rows, which tells the copy from a move.
  EXPECT_EQ(Reihen(beta), (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(Drop, ZeilenImBlockWerdenUmsortiert) {
  const int erste = Zeile(GridArt::Block, alpha, 1);
  Markieren(GridArt::Block, {erste});
  const DropErgebnis e = Ziehen(GridArt::Block, erste, GridArt::Block, Zeile(GridArt::Block, alpha, 3));
  EXPECT_EQ(e.Status, GetTextSprache(507) + "Clip 3\"");
  // The dragged row lands behind the row it is dropped on: clip 1 on clip 3 turns {1, 2, 3} into
  // {2, 3, 1}. The heading's count of 3 shows that nothing was doubled.
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{2, 3, 1}));
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColNr, Kopf(GridArt::Block, alpha)), "(3)");
}

TEST_F(Drop, BlockKopfAufLeereFlaecheKopiertBlockMitEigenschaften) {
  {
    // These values are stored after the grid was loaded, so a copy made from older data in the
    // grid would fail the checks below.
    common::cBlock b;
    ASSERT_TRUE(b.LadenBlockID(alpha));
    b.AudioGesetzt = true;
    b.Audiokanal = 2;
    b.LogoNr = 5;
    b.EPGTitel = "Titel";
    b.Speichern();
  }
  Markieren(GridArt::Block, {Kopf(GridArt::Block, alpha)});
  Ziehen(GridArt::Block, Kopf(GridArt::Block, alpha), GridArt::Block, 0);
  const auto bloecke = BloeckeNamens("Alpha");
  ASSERT_EQ(bloecke.size(), 2u);
  // Both blocks are called "Alpha" and the table promises no order, so the copy is the one whose
  // id isn't the original's.
  const std::int32_t kopie = bloecke[0] == alpha ? bloecke[1] : bloecke[0];
  EXPECT_EQ(Reihen(kopie), (std::vector<std::int32_t>{1, 2, 3}));
  common::cBlock b;
  ASSERT_TRUE(b.LadenBlockID(kopie));
  EXPECT_TRUE(b.AudioGesetzt);
  EXPECT_EQ(b.Audiokanal, 2);
  EXPECT_EQ(b.LogoNr, 5);
  EXPECT_EQ(b.EPGTitel, "Titel");
}

TEST_F(Drop, BlockWirdVerzeichnis) {
  Markieren(GridArt::Block, {Kopf(GridArt::Block, beta)});
  const DropErgebnis e = Ziehen(GridArt::Block, Kopf(GridArt::Block, beta), GridArt::Datei, 0);
  EXPECT_EQ(e.Status, GetTextSprache(1210));
  common::cVerzeichnis v;
  v.SetFilter(Filter::gleich("Name", "Beta"));
  // Laden returns the id of the folder found, or 0 if there is none with that name.
  const std::int32_t id = v.Laden();
  ASSERT_NE(id, 0);
  EXPECT_GT(Kopf(GridArt::Datei, id), 0);
  common::cDatenVerzeichnis c;
  c.SetFilter(Filter::gleich("VerzeichnisID", id));
  // Beta holds the single clip 4, so exactly one link is expected.
  EXPECT_EQ(c.Anzahl(), 1);
  // The transfer window's folder choices offer the new folder.
  EXPECT_EQ(transfer->protokoll.anzahl("VerzeichnisKombosFreigeben"), 1u);
}

TEST_F(Drop, LogoAufBlockSetztBlockUndAlleEintraege) {
  Inhalt(kSenderlogo, "Senderlogo", 0, 768, true);
  const int logo = LogoZeile(kSenderlogo, 2, "Senderlogo");
  // Nothing is marked here: a logo dropped on a heading goes to the block itself and to all its
  // items.
  const DropErgebnis e = Ziehen(GridArt::Datei, logo, GridArt::Block, Kopf(GridArt::Block, alpha));
  ASSERT_TRUE(e.Akzeptiert);
  EXPECT_EQ(e.Status, "Senderlogo" + GetTextSprache(2368));
  common::cBlock b;
  ASSERT_TRUE(b.LadenBlockID(alpha));
  // File number 2 becomes logo number 3. The checks that follow want it in the block record, in
  // the stored rows and in the grid objects, which are kept separately.
  EXPECT_EQ(b.LogoNr, 3);
  EXPECT_EQ(Logos(alpha), (std::vector<std::int32_t>{3, 3, 3}));
  EXPECT_EQ(Logos(beta), (std::vector<std::int32_t>{0}));
  for (const std::int32_t d : {1, 2, 3})
    EXPECT_EQ(katalog->grdBlock.Objekt(Zeile(GridArt::Block, alpha, d))->Logo, 3);
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
  // The reason shown for sending names the logo number and the block id, each after its own text.
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption,
            GetTextSprache(2297) + "3" + GetTextSprache(2298) + std::to_string(alpha));
}

TEST_F(Drop, LogoAufEintraege) {
  Inhalt(kSenderlogo, "Senderlogo", 0, 768, true);
  const int logo = LogoZeile(kSenderlogo, 2, "Senderlogo");
  // One unmarked item: only that one.
  Markieren(GridArt::Block, {Zeile(GridArt::Block, alpha, 1), Zeile(GridArt::Block, beta, 4)});
  Ziehen(GridArt::Datei, logo, GridArt::Block, Zeile(GridArt::Block, alpha, 2));
  EXPECT_EQ(katalog->grdBlock.Objekt(Zeile(GridArt::Block, alpha, 2))->Logo, 3);
  EXPECT_EQ(katalog->grdBlock.Objekt(Zeile(GridArt::Block, alpha, 1))->Logo, 0);
  // A marked item: every marked shown item of the grid, in both blocks.
  Ziehen(GridArt::Datei, logo, GridArt::Block, Zeile(GridArt::Block, alpha, 1));
  EXPECT_EQ(katalog->grdBlock.Objekt(Zeile(GridArt::Block, alpha, 1))->Logo, 3);
  EXPECT_EQ(katalog->grdBlock.Objekt(Zeile(GridArt::Block, beta, 4))->Logo, 3);
  EXPECT_EQ(katalog->grdBlock.Objekt(Zeile(GridArt::Block, alpha, 3))->Logo, 0);
  std::vector<std::int32_t> a = Logos(alpha);
  std::sort(a.begin(), a.end());
  // Clip 2 has its logo from the first drop and clip 1 from the second, while clip 3 was never
  // hit, hence one 0 and two 3s.
  EXPECT_EQ(a, (std::vector<std::int32_t>{0, 3, 3}));
  EXPECT_EQ(Logos(beta), (std::vector<std::int32_t>{3}));
}

TEST_F(Drop, LogoMitPlayerBannerAbgelehntKeinLogoImmer) {
  std::ofstream(ordner / "4711.ini") << "[Encoder]\r\nPlayerLogo=1\r\nPlayerBanner=1\r\n";
  // A new IniFile replaces the one from SetUp, so the decision sees the changed text and not
  // values read earlier.
  common::Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "4711.ini");
  Inhalt(kSenderlogo, "Senderlogo", 0, 768, true);
  const int logo = LogoZeile(kSenderlogo, 2, "Senderlogo");
  EXPECT_FALSE(Ziehen(GridArt::Datei, logo, GridArt::Block, Kopf(GridArt::Block, alpha)).Akzeptiert);
  EXPECT_EQ(Logos(alpha), (std::vector<std::int32_t>{0, 0, 0}));
  // "Kein Logo" (file number 0) sets logo number 1.
  const int kein = LogoZeile(common::ErsteLogoNr, 0, "Kein Logo");
  // Taking a logo away is accepted even with the banner switched on; only the station logo is
  // refused.
  EXPECT_TRUE(Ziehen(GridArt::Datei, kein, GridArt::Block, Kopf(GridArt::Block, alpha)).Akzeptiert);
  EXPECT_EQ(Logos(alpha), (std::vector<std::int32_t>{1, 1, 1}));
}

TEST_F(Drop, RechteTasteOeffnetDasMenueAmZiel) {
  int menueZeile = 0;
  // Takes the place of the menu and keeps the target row, which is what the later choice needs.
  drop->KopierenVerschiebenMenue = [&](int z) { menueZeile = z; };
  const int start = Zeile(GridArt::Block, alpha, 2);
  Markieren(GridArt::Block, {start});
  const DropErgebnis e = Ziehen(GridArt::Block, start, GridArt::Block, Zeile(GridArt::Block, beta, 4), true);
  EXPECT_EQ(e.Aktion, DropAktion::KopierenVerschiebenMenue);
  EXPECT_EQ(menueZeile, Zeile(GridArt::Block, beta, 4));
  EXPECT_EQ(Reihen(beta), (std::vector<std::int32_t>{4}));  // nothing stored before the choice
  // Plays the user's choice of moving: clip 2 lands behind clip 4 in Beta and leaves Alpha, whose
  // rows close up to {1, 3}.
  ablage->NachZiehenSpeichern(menueZeile, true, alpha);
  EXPECT_EQ(Reihen(beta), (std::vector<std::int32_t>{4, 2}));
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{1, 3}));
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
