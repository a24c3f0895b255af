// The drop decision of the catalogue grids: every row of the accept table
// over two small grids, with the status text and the action a drop takes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "planner/catalogue/DropEntscheidung.h"
#include "planner/catalogue/Katalog.h"

namespace kavro::planner::catalogue {
namespace {

using common::TTabObjekt;
using texts::GetTextSprache;

// Block grid: 1 "Alpha" (7) with items 2 "A1" (DatenBlockID 71, marked)
// and 3 "A2" (72), 4 "Beta" (8) with 5 "B1" (81) and a hidden 6 "B2" (82),
// 7 a row without object.
// File grid: 1 "Promo" (5) with 2 "P1" and a marked 3 "P2", 4 "Archiv"
// (6) with 5 "X1", 6 the device memory folder (0) with 7 "G1", 8 "Logo"
// (-2) with 9 "Kein Logo" and 10 "Senderlogo", 11 a row without object.
class DropTabelle : public ::testing::Test {
 protected:
  // The order of these calls fixes the row numbers the cases use. Rows count from 1, because row 0
  // is the title row and also stands for "no row"; inserting a line here shifts the expected
  // targets below it.
  void SetUp() override {
    Kopf(block, 7, "Alpha");
    Item(block, 7, "A1", 71, true);
    Item(block, 7, "A2", 72);
    Kopf(block, 8, "Beta");
    Item(block, 8, "B1", 81);
    Item(block, 8, "B2", 82, false, false);
    block.ZeileAnhaengen();

    Kopf(datei, 5, "Promo");
    Item(datei, 5, "P1", 0);
    Item(datei, 5, "P2", 0, true);
    Kopf(datei, 6, "Archiv");
    Item(datei, 6, "X1", 0);
    // The ID 0 is a real folder here, so a target ID of 0 cannot by itself mean that no folder was
    // hit.
    Kopf(datei, 0, "Gerätespeicher");
    Item(datei, 0, "G1", 0);
    Kopf(datei, -2, "Logo");
    Item(datei, -2, "Kein Logo", 0);
    Item(datei, -2, "Senderlogo", 0);
    datei.ZeileAnhaengen();

    // The basis permits the drops; each case then switches off a single condition, so a refusal
    // can be traced to that one flag.
    lage.SendeplanBearbeiten = lage.SendeplanVerfuegbar = lage.HatWochenplan = true;
    lage.PlayerLogo = lage.LogoFirmware = true;
  }
  // A heading is told from an item by its block flag, and its blockid is the ID that a drop on it
  // reports as the target.
  static void Kopf(KatalogGrid& g, std::int32_t id, const std::string& name) {
    const int r = g.ZeileAnhaengen();
    auto o = std::make_unique<TTabObjekt>();
    o->block = true;
    o->blockid = id;
    o->Name = name;
    g.ObjektSetzen(r, std::move(o));
  }
  // An item carries the blockid of its heading, which is how a drop on the item finds the block or
  // folder. Its id is the DatenBlockID, reported as the position in the block; file grid items
  // pass 0.
  static void Item(KatalogGrid& g, std::int32_t id, const std::string& name, std::int32_t datenBlockID,
                   bool markiert = false, bool sichtbar = true) {
    const int r = g.ZeileAnhaengen();
    auto o = std::make_unique<TTabObjekt>();
    o->blockid = id;
    o->Name = name;
    o->id = datenBlockID;
    // The row number serves as a distinct picture number, so a test can tell which row the
    // decision read: row 5 gives 5.
    o->BildNr = r;
    o->Markiert = markiert;
    o->Sichtbar = sichtbar;
    g.ObjektSetzen(r, std::move(o));
  }

  KatalogGrid block = BlockGridAnlegen();
  KatalogGrid datei = DateiGridAnlegen();
  DropLage lage;
};

// The start row and the IDs are passed separately and must agree with the fixture: item "A2" is
// row 3, block 7, DatenBlockID 72. A heading leaves the last one at 0.
ZiehQuelle AusBlock(int zeile, bool kopf, std::int32_t block, std::int32_t datenBlockID = 0) {
  ZiehQuelle q;
  q.Art = ZiehQuellArt::BlockGrid;
  q.StartZeile = zeile;
  q.Kopf = kopf;
  q.QuellID = block;
  q.DatenBlockID = datenBlockID;
  return q;
}

// The defaults suit the cases where number and name do not matter; the logo cases pass their own,
// since the status text begins with the dragged name.
ZiehQuelle AusDatei(int zeile, bool kopf, std::int32_t ordner, std::int32_t bildNr = 3,
                    const std::string& name = "P1") {
  ZiehQuelle q;
  q.Art = ZiehQuellArt::DateiGrid;
  q.StartZeile = zeile;
  q.Kopf = kopf;
  q.QuellID = ordner;
  q.BildNr = bildNr;
  q.Name = name;
  return q;
}

// The last three fields have defaults so that a refused case can end at its status. For an
// accepted one, zielID is the block or folder hit and nach the DatenBlockID of the item hit, 0 on
// a heading.
struct Fall {
  const char* was;
  ZiehQuelle quelle;
  ZielGridArt ziel;
  int zeile;
  std::function<void(DropLage&)> lage;
  bool akzeptiert;
  DropAktion aktion;
  std::string status;
  std::int32_t zielID = 0;
  std::int32_t nach = 0;
  bool verschieben = false;
};

// Runs each case against the grid its target names. The trace text identifies the failing row of
// the table, since the expectations themselves are shared.
void Pruefen(const std::vector<Fall>& faelle, const KatalogGrid& block, const KatalogGrid& datei,
             const DropLage& basis) {
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    // A fresh copy for each case keeps a flag changed by one case from reaching the next.
    DropLage l = basis;
    if (f.lage) f.lage(l);
    const DropErgebnis e =
        dropDecision(f.quelle, f.ziel, f.ziel == ZielGridArt::BlockGrid ? block : datei, f.zeile, l);
    EXPECT_EQ(e.Akzeptiert, f.akzeptiert);
    EXPECT_EQ(e.Aktion, f.aktion);
    EXPECT_EQ(e.Status, f.status);
    // A refusal is pinned down by its action and its empty status only; the target fields are left
    // open.
    if (!f.akzeptiert) continue;
    EXPECT_EQ(e.Ziel, f.zielID);
    EXPECT_EQ(e.Nach, f.nach);
    EXPECT_EQ(e.Verschieben, f.verschieben);
  }
}

// An empty function, which Pruefen tests for before calling; calling it would throw
// std::bad_function_call.
const auto keineLage = std::function<void(DropLage&)>{};
const auto ohnePlan = [](DropLage& l) { l.SendeplanVerfuegbar = false; };
const auto ohneBearbeiten = [](DropLage& l) { l.SendeplanBearbeiten = false; };

// Only a heading can become a new folder, and a row past the end (99) counts as no row just as 0
// does. On a folder's item the target is the folder that owns it: row 5 gives 6. The device memory
// and logo folders take no blocks.
TEST_F(DropTabelle, BlockGridAufDateiGrid) {
  const auto B = ZielGridArt::DateiGrid;
  Pruefen({
              {"heading onto no row", AusBlock(1, true, 7), B, 0, keineLage, true, DropAktion::BlockAlsVerzeichnis,
               GetTextSprache(1210)},
              {"heading below the rows", AusBlock(1, true, 7), B, 99, keineLage, true,
               DropAktion::BlockAlsVerzeichnis, GetTextSprache(1210)},
              {"item onto no row", AusBlock(2, false, 7, 71), B, 0, keineLage, false, DropAktion::Keine, ""},
              {"heading, plan unavailable", AusBlock(1, true, 7), B, 0, ohnePlan, false, DropAktion::Keine, ""},
              {"heading onto a folder", AusBlock(1, true, 7), B, 1, keineLage, true, DropAktion::BlockInVerzeichnis,
               GetTextSprache(1212), 5},
              {"items onto a folder item", AusBlock(2, false, 7, 71), B, 5, keineLage, true,
               DropAktion::BlockInVerzeichnis, GetTextSprache(1211), 6},
              {"onto the device memory folder", AusBlock(1, true, 7), B, 6, keineLage, false, DropAktion::Keine, ""},
              {"onto the logo folder", AusBlock(1, true, 7), B, 9, keineLage, false, DropAktion::Keine, ""},
              {"folder, no send plan editing", AusBlock(1, true, 7), B, 1, ohneBearbeiten, false, DropAktion::Keine,
               ""},
          },
          block, datei, lage);
}

// The status text follows the row hit, not the source: 498 on a heading, 499 on an item, even when
// a whole folder is dragged. The marked item is tried from folder 0, so its refusal cannot come
// from the rule against the own folder. A row without object still gives a new folder, unlike in
// the block grid.
TEST_F(DropTabelle, DateiGridAufDateiGrid) {
  const auto D = ZielGridArt::DateiGrid;
  // The file grid's texts take the name in both quotes after a blank; the block grid's texts get
  // only the name and the closing quote.
  const std::string archiv = "\"Archiv\"";
  Pruefen({
              {"onto no row", AusDatei(2, false, 5), D, 0, keineLage, true, DropAktion::NeuesVerzeichnis,
               GetTextSprache(1844)},
              {"onto a row without object", AusDatei(2, false, 5), D, 11, keineLage, true,
               DropAktion::NeuesVerzeichnis, GetTextSprache(1845)},
              {"onto another folder's heading", AusDatei(2, false, 5), D, 4, keineLage, true,
               DropAktion::InVerzeichnis, GetTextSprache(498) + " " + archiv, 6},
              {"onto another folder's item", AusDatei(2, false, 5), D, 5, keineLage, true,
               DropAktion::InVerzeichnis, GetTextSprache(499) + " " + archiv, 6},
              {"a heading onto another folder", AusDatei(1, true, 5), D, 4, keineLage, true,
               DropAktion::InVerzeichnis, GetTextSprache(498) + " " + archiv, 6},
              {"onto its own folder's heading", AusDatei(2, false, 5), D, 1, keineLage, false, DropAktion::Keine,
               ""},
              {"onto its own folder's item", AusDatei(2, false, 5), D, 2, keineLage, false, DropAktion::Keine, ""},
              {"from the device memory onto a folder", AusDatei(7, false, 0), D, 2, keineLage, true,
               DropAktion::InVerzeichnis, GetTextSprache(499) + " \"Promo\"", 5},
              {"onto a marked item", AusDatei(7, false, 0), D, 3, keineLage, false, DropAktion::Keine, ""},
              {"onto the device memory folder", AusDatei(2, false, 5), D, 6, keineLage, false, DropAktion::Keine,
               ""},
              {"onto the logo folder", AusDatei(2, false, 5), D, 8, keineLage, false, DropAktion::Keine, ""},
              {"a logo onto no row", AusDatei(10, false, -2), D, 0, keineLage, false, DropAktion::Keine, ""},
              {"a logo onto a folder", AusDatei(10, false, -2), D, 4, keineLage, false, DropAktion::Keine, ""},
          },
          block, datei, lage);
}

// On no row the text depends on the source, 2207 for items and 1213 for a folder. On a row it
// depends on the target, and an item also gives its place: row 3 yields block 7 and DatenBlockID
// 72. A row that is hidden or has no object is refused rather than treated as no row.
TEST_F(DropTabelle, DateiGridAufBlockGrid) {
  const auto K = ZielGridArt::BlockGrid;
  Pruefen({
              {"items onto no row", AusDatei(2, false, 5), K, 0, keineLage, true,
               DropAktion::NeuerBlockAusDateien, GetTextSprache(2207)},
              {"a folder onto no row", AusDatei(1, true, 5), K, 0, keineLage, true,
               DropAktion::NeuerBlockAusDateien, GetTextSprache(1213)},
              {"onto a heading", AusDatei(2, false, 5), K, 4, keineLage, true, DropAktion::InBlock,
               GetTextSprache(500) + "Beta\"", 8},
              {"onto an item", AusDatei(2, false, 5), K, 3, keineLage, true, DropAktion::InBlock,
               GetTextSprache(501) + "A2\"", 7, 72},
              {"onto a hidden item", AusDatei(2, false, 5), K, 6, keineLage, false, DropAktion::Keine, ""},
              {"onto a row without object", AusDatei(2, false, 5), K, 7, keineLage, false, DropAktion::Keine, ""},
              {"no week plan", AusDatei(2, false, 5), K, 4, [](DropLage& l) { l.HatWochenplan = false; }, false,
               DropAktion::Keine, ""},
              {"title clicked", AusDatei(2, false, 5), K, 4, [](DropLage& l) { l.TitelKlick = true; }, false,
               DropAktion::Keine, ""},
              {"button released", AusDatei(2, false, 5), K, 4, [](DropLage& l) { l.MausGedrueckt = false; }, false,
               DropAktion::Keine, ""},
          },
          block, datei, lage);
}

// Setting a logo depends on the player and its firmware, while "Kein Logo" is accepted with a
// banner and on old firmware. Both need a row to act on, so empty space does not make a new block
// as files do.
TEST_F(DropTabelle, LogoAufBlockGrid) {
  const auto K = ZielGridArt::BlockGrid;
  const ZiehQuelle senderlogo = AusDatei(10, false, -2, 3, "Senderlogo");
  // Differs from the station logo in both picture number (0) and name, as the fixture's "Kein
  // Logo" row does in name.
  const ZiehQuelle keinLogo = AusDatei(9, false, -2, 0, "Kein Logo");
  const std::string setzen = "Senderlogo" + GetTextSprache(2368);
  const auto banner = [](DropLage& l) { l.PlayerBanner = true; };
  const auto alteFirmware = [](DropLage& l) { l.LogoFirmware = false; };
  const auto keinPlayerLogo = [](DropLage& l) { l.PlayerLogo = false; };
  Pruefen({
              {"onto a heading", senderlogo, K, 1, keineLage, true, DropAktion::LogoSetzen, setzen, 7},
              {"onto an item", senderlogo, K, 3, keineLage, true, DropAktion::LogoSetzen, setzen, 7, 72},
              {"onto no row", senderlogo, K, 0, keineLage, false, DropAktion::Keine, ""},
              {"onto a hidden item", senderlogo, K, 6, keineLage, false, DropAktion::Keine, ""},
              {"player banner", senderlogo, K, 1, banner, false, DropAktion::Keine, ""},
              {"below the logo threshold", senderlogo, K, 1, alteFirmware, false, DropAktion::Keine, ""},
              {"no player logo", senderlogo, K, 1, keinPlayerLogo, false, DropAktion::Keine, ""},
              {"no logo with a banner", keinLogo, K, 1, banner, true, DropAktion::LogoSetzen,
               "Kein Logo" + GetTextSprache(2368), 7},
              {"no logo on old firmware", keinLogo, K, 4, alteFirmware, true, DropAktion::LogoSetzen,
               "Kein Logo" + GetTextSprache(2368), 8},
          },
          block, datei, lage);
  // Dropped on a marked item: every marked row takes it.
  const DropErgebnis markiert = dropDecision(senderlogo, K, block, 2, lage);
  // Row 2 is the marked "A1". Other sources are refused on a marked item, but a logo is accepted
  // there, and this flag tells the caller to widen the target.
  EXPECT_TRUE(markiert.ZielMarkiert);
  EXPECT_FALSE(dropDecision(senderlogo, K, block, 3, lage).ZielMarkiert);
}

// Verschieben is set only when an item stays in its own block: row 2 onto row 3 moves within block
// 7, whereas row 3 onto row 5 goes to block 8 without it. A heading dropped on an item of its own
// block is accepted without the flag too. The right button keeps target and text but asks for the
// menu instead of acting.
TEST_F(DropTabelle, BlockGridAufBlockGrid) {
  const auto K = ZielGridArt::BlockGrid;
  Pruefen({
              {"heading onto another heading", AusBlock(1, true, 7), K, 4, keineLage, true, DropAktion::InBlock,
               GetTextSprache(1729) + "Beta\"", 8},
              {"heading onto its own heading", AusBlock(1, true, 7), K, 1, keineLage, false, DropAktion::Keine, ""},
              {"item onto its own heading", AusBlock(3, false, 7, 72), K, 1, keineLage, true, DropAktion::InBlock,
               GetTextSprache(506) + "Alpha\"", 7, 0, true},
              {"item onto another heading", AusBlock(3, false, 7, 72), K, 4, keineLage, true, DropAktion::InBlock,
               GetTextSprache(1729) + "Beta\"", 8},
              {"item onto another block's item", AusBlock(3, false, 7, 72), K, 5, keineLage, true,
               DropAktion::InBlock, GetTextSprache(1730) + "B1\"", 8, 81},
              {"item onto an item of its block", AusBlock(2, false, 7, 71), K, 3, keineLage, true,
               DropAktion::InBlock, GetTextSprache(507) + "A2\"", 7, 72, true},
              {"heading onto an item of its block", AusBlock(1, true, 7), K, 3, keineLage, true,
               DropAktion::InBlock, GetTextSprache(1730) + "A2\"", 7, 72},
              {"onto a marked item", AusBlock(3, false, 7, 72), K, 2, keineLage, false, DropAktion::Keine, ""},
              {"onto itself", AusBlock(3, false, 7, 72), K, 3, keineLage, false, DropAktion::Keine, ""},
              {"heading onto no cell", AusBlock(1, true, 7), K, 0, keineLage, true, DropAktion::NeuerBlockKopie,
               GetTextSprache(1846)},
              {"item onto no cell", AusBlock(3, false, 7, 72), K, 0, keineLage, false, DropAktion::Keine, ""},
              {"title row start", AusBlock(0, true, 7), K, 0, keineLage, false, DropAktion::Keine, ""},
              {"right button", [] { auto q = AusBlock(3, false, 7, 72); q.RechteTaste = true; return q; }(), K, 5,
               keineLage, true, DropAktion::KopierenVerschiebenMenue, GetTextSprache(1730) + "B1\"", 8, 81},
              {"no week plan", AusBlock(1, true, 7), K, 4, [](DropLage& l) { l.HatWochenplan = false; }, false,
               DropAktion::Keine, ""},
          },
          block, datei, lage);
  // A title click or a released button ends the drag.
  DropLage l = lage;
  l.MausGedrueckt = false;
  // The same drop is accepted while the button is held, so the refusal comes from the button
  // alone. It also carries two signals that a plain refusal is not checked for: end the drag and
  // hide the moving block.
  const DropErgebnis e = dropDecision(AusBlock(1, true, 7), K, block, 4, l);
  EXPECT_FALSE(e.Akzeptiert);
  EXPECT_TRUE(e.DragBeenden);
  EXPECT_TRUE(e.BlockMoveVerbergen);
}

// The source carries nothing but its kind, so the result rests on the target row and the
// situation.
TEST_F(DropTabelle, FtpDatei) {
  ZiehQuelle ftp;
  ftp.Art = ZiehQuellArt::FtpDatei;
  const DropErgebnis aufOrdner = dropDecision(ftp, ZielGridArt::DateiGrid, datei, 5, lage);
  EXPECT_TRUE(aufOrdner.Akzeptiert);
  EXPECT_EQ(aufOrdner.Aktion, DropAktion::FtpDatei);
  EXPECT_EQ(aufOrdner.Ziel, 6);
  EXPECT_EQ(aufOrdner.ZielBildNr, 5);
  const DropErgebnis nirgends = dropDecision(ftp, ZielGridArt::DateiGrid, datei, 0, lage);
  // On no row the file grid falls back to a fixed folder, while the block grid below reports 0.
  EXPECT_EQ(nirgends.Ziel, VerzModule);
  EXPECT_EQ(nirgends.ZielBildNr, 0);
  EXPECT_EQ(dropDecision(ftp, ZielGridArt::BlockGrid, block, 4, lage).Ziel, 8);
  EXPECT_EQ(dropDecision(ftp, ZielGridArt::BlockGrid, block, 0, lage).Ziel, 0);
  DropLage ohne = lage;
  // The week plan matters only for the block grid; the same file still goes into a folder without
  // one.
  ohne.HatWochenplan = false;
  EXPECT_FALSE(dropDecision(ftp, ZielGridArt::BlockGrid, block, 4, ohne).Akzeptiert);
  EXPECT_TRUE(dropDecision(ftp, ZielGridArt::DateiGrid, datei, 4, ohne).Akzeptiert);
}

}  // namespace
}  // namespace kavro::planner::catalogue
