// Files and folders from the file manager dropped on the catalogue: the
// drag-over texts and refusals, and the jobs the drops queue in a job list
// of their own (files made in the test's temporary folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/KatalogBlockBefehle.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "planner/catalogue/MarkierEngine.h"
#include "planner/catalogue/ShellDrop.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

namespace fs = std::filesystem;
using common::Filter;
using texts::GetTextSprache;

// Folder "Promo" (clip 1, file number 1) open in the file grid with the
// logo folder; block "Alpha" (clip 1) open in the block grid. Files: a.jpg,
// b.JPG, logo.PNG, and the folder "Show.2024" with x.jpg, y.txt, .hidden.jpg,
// a link to a.jpg and a subfolder.
class Shell : public KatalogTest {
 protected:
  // The database rows come first, then the two open/closed states, then the loads, because
  // BlockLaden and DateiKatalogLaden build the grids from what is there when they run. A content,
  // link or state added after its load would leave the grids without the rows that Kopf and
  // ItemZeile look for.
  void SetUp() override {
    KatalogTest::SetUp();
    Inhalt(1, "Clip 1", 250);
    promo = Ordner("Promo");
    Link(1, promo);
    alpha = Block("Alpha");
    Eintrag(alpha, 1, 1, 250);
    katalog->Blockzustand = {{alpha, false, true}};
    katalog->BlockLaden();
    katalog->Verzeichniszustand = {{promo, false, true}};
    katalog->DateiKatalogLaden();
    // Plan() is shared by the whole test program, so it is reset here to keep player numbers from
    // an earlier test out of this one.
    exchange::Plan().reset();
    exchange::Plan().PlayerNummern = {1};
    // Each helper takes references to the ones made before it: entfernen needs markierung, befehle
    // and ordnerOps need entfernen, and drop needs ordnerOps and befehle. The order of these five
    // lines therefore cannot be changed freely.
    markierung = std::make_unique<MarkierEngine>(*katalog);
    entfernen = std::make_unique<KatalogEntfernen>(*katalog, *markierung, box);
    befehle = std::make_unique<KatalogBlockBefehle>(*katalog, *markierung, *entfernen, box);
    ordnerOps = std::make_unique<KatalogOrdner>(*katalog, *markierung, *entfernen, box);
    drop = std::make_unique<ShellDrop>(*katalog, *ordnerOps, *befehle, liste);
    drop->Endungen = {".jpg", ".jpeg", ".png"};
    // Records the call instead of opening a dialog, so a test can read from logo what a dropped
    // PNG asked for. The order of the braces must follow the fields of Logo: file, number to
    // replace, folder, name.
    drop->LogoDialog = [this](const std::string& d, std::int32_t n, std::int32_t o, const std::string& name) {
      logo = {d, n, o, name};
    };
    drop->TransferZeigen = [this] { ++transferGezeigt; };

    dateien = ordner / "dateien";
    // Creates "dateien" and "Show.2024" on the way to "unter", so the files below have their
    // folders before they are opened for writing.
    fs::create_directories(dateien / "Show.2024" / "unter");
    // Each file holds a single "x" and is no real image, so these tests rest on paths, names and
    // extensions, not on picture data.
    for (const char* n : {"a.jpg", "b.JPG", "logo.PNG", "Show.2024/x.jpg", "Show.2024/y.txt",
                          "Show.2024/.hidden.jpg", "Show.2024/unter/z.jpg"})
      std::ofstream(dateien / n) << "x";
    // The link has a matching extension on purpose: only its being a link can keep it out of the
    // folder's file list.
    fs::create_symlink(dateien / "a.jpg", dateien / "Show.2024" / "link.jpg");

    // The basic situation permits drops on both grids. Tests that need a refusal change a copy of
    // it.
    lage.SendeplanBearbeiten = lage.HatWochenplan = true;
    // Differs from content number 1, so a hover result shows whether its number came from the item
    // under the mouse (1) or from the suggestion (17).
    lage.VorgeschlageneNr = 17;
  }
  std::string P(const std::string& n) const { return (dateien / n).string(); }
  int Kopf(bool blockGrid, std::int32_t id) { return katalog->KopfzeileSuchen(id, blockGrid); }
  // Holds only while the folder or block is open and has an entry, since it takes the row directly
  // below the heading. SetUp puts exactly one entry into Promo and one into Alpha.
  int ItemZeile(bool blockGrid, std::int32_t id) { return Kopf(blockGrid, id) + 1; }

  // ersetzen starts at -1 because the logo test expects 0; a dialog callback that never ran would
  // then be noticed.
  struct Logo {
    std::string datei;
    std::int32_t ersetzen = -1, ordner = 0;
    std::string name;
  } logo;
  std::int32_t promo = 0, alpha = 0;
  int transferGezeigt = 0;
  fs::path dateien;
  ShellLage lage;
  // Declared before drop, which is built on it. Members are destroyed in reverse order, so the
  // list outlives drop.
  exchange::Auftragsliste liste;
  LoeschBox box;
  kavro::test::BoxSkript boxen;
  // These pointers stand in the order SetUp fills them, so destruction runs from drop back to
  // markierung and no helper outlives one it refers to.
  std::unique_ptr<MarkierEngine> markierung;
  std::unique_ptr<KatalogEntfernen> entfernen;
  std::unique_ptr<KatalogBlockBefehle> befehle;
  std::unique_ptr<KatalogOrdner> ordnerOps;
  std::unique_ptr<ShellDrop> drop;
};

TEST_F(Shell, ZiehenUeberDenGrids) {
  const KatalogGrid& d = katalog->grdGrafik;
  const KatalogGrid& b = katalog->grdBlock;
  const int logoKopf = Kopf(false, VerzLogo);
  // Row 0 means "no row" in the cases below, so a logo heading that was not found must stop the
  // test here instead of turning the logo cases into drops on the empty area.
  ASSERT_GT(logoKopf, 0);
  // A row of the provided modules (shown only when the device has them).
  const int modul = katalog->grdGrafik.ZeileAnhaengen();
  // The row counts as a folder heading through its object: block is set and blockid carries the
  // folder's id. Ownership passes to the grid with the move.
  auto m = std::make_unique<common::TTabObjekt>();
  m->block = true;
  m->blockid = VerzModule;
  katalog->grdGrafik.ObjektSetzen(modul, std::move(m));
  // One hover situation with its expected result. An empty anders leaves the basic situation as it
  // is.
  struct Fall {
    const char* was;
    ShellZiel ziel;
    int zeile;
    std::vector<std::string> pfade;
    std::function<void(ShellLage&)> anders;
    bool akzeptiert;
    std::string status;
    std::int32_t bildNr;
  };
  // A single file on an item offers to replace that item, so the text names "1" and the number is
  // 1. Two files on the same row cannot replace one number, so the text names the folder and the
  // number is the suggested 17. For the refused cases status and number are not compared.
  const std::vector<Fall> faelle = {
      {"one file on an item", ShellZiel::DateiGrid, ItemZeile(false, promo), {P("a.jpg")}, {}, true,
       GetTextSprache(515) + " \"1\" " + GetTextSprache(516), 1},
      {"two files on an item", ShellZiel::DateiGrid, ItemZeile(false, promo), {P("a.jpg"), P("b.JPG")}, {}, true,
       GetTextSprache(517) + " \"Promo\"", 17},
      {"on a heading", ShellZiel::DateiGrid, Kopf(false, promo), {P("a.jpg")}, {}, true,
       GetTextSprache(517) + " \"Promo\"", 17},
      {"on no row", ShellZiel::DateiGrid, 0, {P("a.jpg")}, {}, true,
       GetTextSprache(517) + " \"" + GetTextSprache(893) + "\"", 17},
      {"one PNG on the logo folder", ShellZiel::DateiGrid, logoKopf, {P("logo.PNG")}, {}, true,
       GetTextSprache(517) + " \"Logo\"", 17},
      {"a JPEG on the logo folder", ShellZiel::DateiGrid, logoKopf, {P("a.jpg")}, {}, false, "", 17},
      {"two files on the logo folder", ShellZiel::DateiGrid, logoKopf, {P("logo.PNG"), P("a.jpg")}, {}, false, "",
       17},
      {"the modules folder", ShellZiel::DateiGrid, modul, {P("a.jpg")}, {}, false, "", 17},
      {"write-protected", ShellZiel::DateiGrid, Kopf(false, promo), {P("a.jpg")},
       [](ShellLage& l) { l.Schreibschutz = true; }, false, "", 17},
      {"no send plan editing", ShellZiel::DateiGrid, Kopf(false, promo), {P("a.jpg")},
       [](ShellLage& l) { l.SendeplanBearbeiten = false; }, false, "", 17},
      {"block grid, no row", ShellZiel::BlockGrid, 0, {P("a.jpg")}, {}, true, GetTextSprache(521), 17},
      {"block heading", ShellZiel::BlockGrid, Kopf(true, alpha), {P("a.jpg")}, {}, true,
       GetTextSprache(522) + " \"Alpha\"", 17},
      {"block item", ShellZiel::BlockGrid, ItemZeile(true, alpha), {P("a.jpg")}, {}, true,
       GetTextSprache(523) + " \"Clip 1\"", 17},
      {"block grid without week plan", ShellZiel::BlockGrid, 0, {P("a.jpg")},
       [](ShellLage& l) { l.HatWochenplan = false; }, false, "", 17},
      {"block grid during a restore", ShellZiel::BlockGrid, 0, {P("a.jpg")},
       [](ShellLage& l) { l.Wiederherstellung = true; }, false, "", 17},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    // A fresh copy for each case, so a lock set by one anders does not reach the next case.
    ShellLage l = lage;
    if (f.anders) f.anders(l);
    // The grid has to match the target, because the row number is only meaningful in the grid it
    // was looked up in.
    const ShellDragErgebnis e =
        ShellDragOver(f.ziel, f.ziel == ShellZiel::BlockGrid ? b : d, f.zeile, f.pfade, l, katalog->cmbVerzeichnis);
    EXPECT_EQ(e.Akzeptiert, f.akzeptiert);
    if (!f.akzeptiert) continue;
    EXPECT_EQ(e.Status, f.status);
    EXPECT_EQ(e.BildNr, f.bildNr);
  }
}

// Of the folder's five entries only x.jpg remains: y.txt has the wrong extension, .hidden.jpg is
// hidden, link.jpg is a link, and z.jpg lies one level deeper in "unter", which is not searched.
TEST_F(Shell, OrdnerGibtNurSeineEigenenPassendenDateien) {
  const auto gefunden = OrdnerDateien(P("Show.2024"), drop->Endungen);
  EXPECT_EQ(gefunden, (std::vector<std::string>{P("Show.2024/x.jpg")}));
}

TEST_F(Shell, EineDateiAufEinerZeileErsetztIhreNummer) {
  drop->AufDateiGrid(ItemZeile(false, promo), {P("a.jpg")}, lage);
  // Job rows count from 1. The ASSERT ends the test before Zeile(1) is read from an empty list.
  ASSERT_EQ(liste.Anzahl(), 1);
  // The number comes from the item under the drop, not from the suggested 17.
  EXPECT_EQ(liste.Zeile(1).Zellen[exchange::Spalte::Nr], "1");
  EXPECT_EQ(liste.Zeile(1).Auftrag.VerzeichnisID, promo);
  EXPECT_EQ(liste.Zeile(1).Auftrag.BlockID, 0);
  EXPECT_EQ(transferGezeigt, 1);
}

// Four paths give three jobs: a.jpg, b.JPG and the folder's x.jpg. fehlt.jpg was never created and
// is left out without stopping the others. On a heading there is no item to replace, so the number
// cells stay empty.
TEST_F(Shell, DateienUndOrdnerAufDenDateiGrid) {
  transferHaken->verzeichnisse = {{promo, "Promo"}};
  drop->AufDateiGrid(Kopf(false, promo), {P("a.jpg"), P("b.JPG"), P("fehlt.jpg"), P("Show.2024")}, lage);
  // The folder's one file into Promo first, then the two existing files.
  ASSERT_EQ(liste.Anzahl(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(liste.Zeile(i).Auftrag.VerzeichnisID, promo) << i;
    EXPECT_EQ(liste.Zeile(i).Zellen[exchange::Spalte::Nr], "") << i;
    EXPECT_EQ(liste.Zeile(i).Zellen[exchange::Spalte::Verzeichnis], "Promo") << i;
  }
  // The transfer panel came up with the first job and stayed.
  EXPECT_EQ(transferHaken->protokoll.anzahl("Dateibertragung1Click"), 1u);
}

// The logo folder takes no dropped folder into itself; a folder of the same name is made beside
// it. The name keeps its ".2024", unlike in the block grid, where the block is called "Show".
TEST_F(Shell, OrdnerAufSonderordnerWirdEigenerOrdner) {
  drop->AufDateiGrid(Kopf(false, VerzLogo), {P("Show.2024")}, lage);
  common::cVerzeichnis v;
  v.SetFilter(Filter::gleich("Name", "Show.2024"));
  const std::int32_t id = v.Laden();
  // Laden gives the id of the folder found, and 0 stands for none.
  ASSERT_NE(id, 0);
  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(liste.Zeile(1).Auftrag.VerzeichnisID, id);
  // Again: the folder is found, not made twice.
  drop->AufDateiGrid(Kopf(false, VerzLogo), {P("Show.2024")}, lage);
  common::cVerzeichnis alle;
  alle.AlleLaden();
  // The two are Promo from SetUp and the one "Show.2024"; a second folder made by the repeated
  // drop would give three.
  EXPECT_EQ(alle.Verzeichnisse.size(), 2u);
}

TEST_F(Shell, EinPngAufLogoOeffnetDenLogoDialog) {
  const int logoKopf = Kopf(false, VerzLogo);
  drop->AufDateiGrid(logoKopf, {P("logo.PNG")}, lage);
  EXPECT_EQ(logo.datei, P("logo.PNG"));
  // A heading carries no number to replace, hence 0.
  EXPECT_EQ(logo.ersetzen, 0);
  EXPECT_EQ(logo.ordner, VerzLogo);
  EXPECT_EQ(logo.name, "logo");
  // The PNG goes to the dialog alone; no job may be queued for it as well.
  EXPECT_EQ(liste.Anzahl(), 0);
  // A JPEG there becomes an ordinary job of the device memory.
  drop->AufDateiGrid(logoKopf, {P("a.jpg")}, lage);
  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(liste.Zeile(1).Auftrag.VerzeichnisID, VerzGeraetespeicher);
}

TEST_F(Shell, BlockGrid) {
  // On an item: after that row, into its block.
  drop->AufBlockGrid(ItemZeile(true, alpha), {P("a.jpg")}, lage);
  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(liste.Zeile(1).Auftrag.BlockID, alpha);
  // The place in the block is kept as the id of the entry's object, not as a grid row.
  EXPECT_EQ(liste.Zeile(1).Auftrag.ZeileInBlock, katalog->grdBlock.Objekt(ItemZeile(true, alpha))->id);
  // A folder on the empty area: the block named like it without extension.
  drop->AufBlockGrid(0, {P("Show.2024")}, lage);
  common::cBlock show;
  show.SetFilter(Filter::gleich("Name", "Show"));
  ASSERT_TRUE(show.Laden());
  // One job from the first drop plus x.jpg, the only file of the folder that qualifies.
  ASSERT_EQ(liste.Anzahl(), 2);
  EXPECT_EQ(liste.Zeile(2).Auftrag.BlockID, show.BlockID);
  // Files on the empty area: the new-block question, preset with the first name.
  boxen.eingaben = {std::string("Neu")};
  drop->AufBlockGrid(0, {P("b.JPG"), P("a.jpg")}, lage);
  // Two files raise one question only, and the answer "Neu" names the block for both.
  ASSERT_EQ(boxen.eingabeGefragt.size(), 1u);
  EXPECT_EQ(boxen.eingabeGefragt[0].vorgabe, "b");
  // Two jobs from before plus b.JPG and a.jpg.
  ASSERT_EQ(liste.Anzahl(), 4);
  common::cBlock neu;
  neu.SetFilter(Filter::gleich("Name", "Neu"));
  ASSERT_TRUE(neu.Laden());
  EXPECT_EQ(liste.Zeile(4).Auftrag.BlockID, neu.BlockID);
  // Cancelled: nothing queued.
  boxen.eingaben = {std::nullopt};
  drop->AufBlockGrid(0, {P("a.jpg")}, lage);
  EXPECT_EQ(liste.Anzahl(), 4);
}

TEST_F(Shell, OrdnerWahlUndSchreibschutz) {
  // The choice list must be filled before ItemIndex is set, since the index refers to the loaded
  // entries.
  katalog->VerzeichnisLaden();
  katalog->cmbVerzeichnis.ItemIndex = 1;  // "Promo"
  drop->AufVerzeichnisWahl({P("a.jpg"), P("Show.2024")}, lage);
  // a.jpg and the folder's x.jpg; dropped on the choice, a folder gives its files to the chosen
  // folder.
  ASSERT_EQ(liste.Anzahl(), 2);
  EXPECT_EQ(liste.Zeile(1).Auftrag.VerzeichnisID, promo);
  ShellLage geschuetzt = lage;
  geschuetzt.Schreibschutz = true;
  // All three drop methods are called directly, without ShellDragOver before them, so each has to
  // honour the write protection itself. The count stays at 2.
  drop->AufVerzeichnisWahl({P("b.JPG")}, geschuetzt);
  drop->AufDateiGrid(Kopf(false, promo), {P("b.JPG")}, geschuetzt);
  drop->AufBlockGrid(Kopf(true, alpha), {P("b.JPG")}, geschuetzt);
  EXPECT_EQ(liste.Anzahl(), 2);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
