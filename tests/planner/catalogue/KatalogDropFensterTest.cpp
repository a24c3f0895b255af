// Drops on the catalogue window's grids offscreen: drag-move and drop events
// synthesized on the viewports (an offscreen drag ends at once), for rows
// dragged inside the catalogue and for files from a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <fstream>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "planner/KatalogZiehen.h"
#include "planner/catalogue/KatalogBlockBefehle.h"
#include "planner/catalogue/KatalogDrop.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "planner/catalogue/KatalogZwischenablage.h"
#include "planner/catalogue/ShellDrop.h"
#include "planner/catalogue/ui/KatalogDropZiel.h"
#include "planner/catalogue/ui/KatalogBlockMenue.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/KatalogOrdnerMenue.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::test {
namespace {

using common::Filter;
using texts::GetTextSprache;
using ui::KatalogGridAnsicht;

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

// Block "Alpha" (clips 1, 2, 3) and folder "Promo" (clips 1, 2), both open.
class DropFenster : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    exchange::Plan().bPlanOffen = true;
    for (std::int32_t d : {1, 2, 3}) Inhalt(d, "Clip " + std::to_string(d), 250);
    alpha = Block("Alpha");
    Eintrag(alpha, 1, 1, 250);
    Eintrag(alpha, 2, 2, 250);
    Eintrag(alpha, 3, 3, 250);
    promo = Ordner("Promo");
    Link(1, promo);
    Link(2, promo);
    katalog->Blockzustand = {{alpha, false, true}};
    katalog->Verzeichniszustand = {{promo, false, true}};
    fenster = std::make_unique<ui::TBlockHinzufuegen>(*katalog, false);
    fenster->resize(1000, 700);
    fenster->show();
    fenster->KatalogeAktualisieren();
    QCoreApplication::processEvents();
    MarkierEngine& m = *fenster->Markierung;
    entfernen = std::make_unique<KatalogEntfernen>(*katalog, m, box);
    befehle = std::make_unique<KatalogBlockBefehle>(*katalog, m, *entfernen, box);
    ordnerOps = std::make_unique<KatalogOrdner>(*katalog, m, *entfernen, box);
    ablage = std::make_unique<KatalogZwischenablage>(*katalog, *ordnerOps);
    drop = std::make_unique<KatalogDrop>(*katalog, m, *befehle, *ordnerOps, *ablage);
    shell = std::make_unique<ShellDrop>(*katalog, *ordnerOps, *befehle, liste);
    shell->Endungen = {".jpg", ".png"};
    shell->LogoDialog = [this](const std::string& d, std::int32_t, std::int32_t, const std::string&) {
      logoDatei = d;
    };
    ziel = std::make_unique<ui::KatalogDropZiel>(*fenster->grdBlock, *fenster->grdGrafik, *katalog, m, *drop, *shell,
                                                 *ordnerOps);
    ziel->Status = [this](const std::string& s) { status = s; };
    m.blockselekt.MausGedrueckt = m.grafikselekt.MausGedrueckt = true;
  }
  void TearDown() override {
    ziel.reset();
    fenster.reset();
    KatalogTest::TearDown();
  }
  KatalogGridAnsicht* Ansicht(GridArt a) { return a == GridArt::Block ? fenster->grdBlock : fenster->grdGrafik; }
  int Kopf(GridArt a, std::int32_t id) { return katalog->KopfzeileSuchen(id, a == GridArt::Block); }
  QPoint Zelle(GridArt a, int zeile, int spalte = 2) { return Ansicht(a)->ZellRechteck(zeile, spalte).center(); }
  QPoint Leer(GridArt a) {
    QWidget* v = Ansicht(a)->viewport();
    return {v->width() / 2, v->height() - 3};
  }
  // A catalogue drag from row start of grid von, as the grid starts it.
  std::unique_ptr<QMimeData> Katalog(GridArt von, int start, bool kopf) {
    Ansicht(von)->MausDown = Zelle(von, start);
    KatalogZiehDaten d;
    d.Quelle = von == GridArt::Block ? KatalogQuelle::BlockGrid : KatalogQuelle::DateiGrid;
    d.Koepfe = kopf;
    const std::string bytes = KatalogZiehenKodieren(d);
    auto m = std::make_unique<QMimeData>();
    m->setData(QString::fromLatin1(kKatalogMimeTyp), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return m;
  }
  std::unique_ptr<QMimeData> Dateien(const QStringList& pfade) {
    auto m = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : pfade) urls.push_back(QUrl::fromLocalFile(p));
    m->setUrls(urls);
    return m;
  }
  // The platform delivers drag-move and drop only to the widget that
  // accepted the drag-enter, as a real drag does.
  bool Betreten(QWidget* w, const QPoint& p, const QMimeData* m) {
    QDragEnterEvent e(p, Qt::CopyAction | Qt::MoveAction, m, Qt::LeftButton, {});
    e.ignore();
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
  }
  bool Bewegen(QWidget* w, const QPoint& p, const QMimeData* m) {
    if (!Betreten(w, p, m)) return false;
    QDragMoveEvent e(p, Qt::CopyAction | Qt::MoveAction, m, Qt::LeftButton, {});
    e.ignore();
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
  }
  bool Fallen(QWidget* w, const QPoint& p, const QMimeData* m) {
    if (!Betreten(w, p, m)) return false;
    QDropEvent e(QPointF(p), Qt::CopyAction | Qt::MoveAction, m, Qt::LeftButton, {});
    e.ignore();
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
  }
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
  void Markieren(GridArt a, int zeile) {
    KatalogGrid& g = Ansicht(a)->Modell()->Grid();
    for (int r = 1; r < g.RowCount(); ++r)
      if (auto* o = g.Objekt(r)) o->Markiert = r == zeile;
  }

  std::int32_t alpha = 0, promo = 0;
  std::string status, logoDatei;
  exchange::Auftragsliste liste;
  LoeschBox box;
  std::unique_ptr<ui::TBlockHinzufuegen> fenster;
  std::unique_ptr<KatalogEntfernen> entfernen;
  std::unique_ptr<KatalogBlockBefehle> befehle;
  std::unique_ptr<KatalogOrdner> ordnerOps;
  std::unique_ptr<KatalogZwischenablage> ablage;
  std::unique_ptr<KatalogDrop> drop;
  std::unique_ptr<ShellDrop> shell;
  std::unique_ptr<ui::KatalogDropZiel> ziel;
};

TEST_F(DropFenster, OrdnerKopfAufLeereBlockFlaeche) {
  const int kopf = Kopf(GridArt::Datei, promo);
  ASSERT_GT(kopf, 0);
  Markieren(GridArt::Datei, kopf);
  const auto m = Katalog(GridArt::Datei, kopf, true);
  QWidget* v = fenster->grdBlock->viewport();
  ASSERT_TRUE(Bewegen(v, Leer(GridArt::Block), m.get()));
  EXPECT_EQ(status, GetTextSprache(1213));
  ASSERT_TRUE(Fallen(v, Leer(GridArt::Block), m.get()));
  common::cBlock b;
  b.SetFilter(Filter::gleich("Name", "Promo"));
  ASSERT_TRUE(b.Laden());
  EXPECT_EQ(Reihen(b.BlockID), (std::vector<std::int32_t>{1, 2}));
  // The view shows the new heading.
  EXPECT_EQ(fenster->grdBlock->Modell()->rowCount(), katalog->grdBlock.RowCount() - 1);
}

TEST_F(DropFenster, ZeilenImBlockUmsortieren) {
  const int erste = Kopf(GridArt::Block, alpha) + 1;
  Markieren(GridArt::Block, erste);
  const auto m = Katalog(GridArt::Block, erste, false);
  QWidget* v = fenster->grdBlock->viewport();
  const QPoint dritte = Zelle(GridArt::Block, erste + 2);
  ASSERT_TRUE(Bewegen(v, dritte, m.get()));
  EXPECT_EQ(status, GetTextSprache(507) + "Clip 3\"");
  // Onto itself (marked): refused.
  EXPECT_FALSE(Bewegen(v, Zelle(GridArt::Block, erste), m.get()));
  ASSERT_TRUE(Fallen(v, dritte, m.get()));
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{2, 3, 1}));
}

TEST_F(DropFenster, BlockKopfAufLeereDateiFlaecheWirdOrdner) {
  const int kopf = Kopf(GridArt::Block, alpha);
  Markieren(GridArt::Block, kopf);
  const auto m = Katalog(GridArt::Block, kopf, true);
  QWidget* v = fenster->grdGrafik->viewport();
  ASSERT_TRUE(Bewegen(v, Leer(GridArt::Datei), m.get()));
  EXPECT_EQ(status, GetTextSprache(1210));
  ASSERT_TRUE(Fallen(v, Leer(GridArt::Datei), m.get()));
  common::cVerzeichnis o;
  o.SetFilter(Filter::gleich("Name", "Alpha"));
  const std::int32_t id = o.Laden();
  ASSERT_NE(id, 0);
  common::cDatenVerzeichnis links;
  links.SetFilter(Filter::gleich("VerzeichnisID", id));
  EXPECT_EQ(links.Anzahl(), 3);
}

TEST_F(DropFenster, DateienAusDemDateimanager) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString jpg = tmp.filePath("bild.jpg");
  const QString png = tmp.filePath("logo.png");
  std::ofstream(jpg.toStdString()) << "x";
  std::ofstream(png.toStdString()) << "x";

  // One JPEG on an item row: replaces that item's file number.
  const int item = Kopf(GridArt::Datei, promo) + 2;
  ASSERT_EQ(katalog->grdGrafik.Objekt(item)->DatenID, 2);
  QWidget* v = fenster->grdGrafik->viewport();
  const auto eins = Dateien({jpg});
  ASSERT_TRUE(Bewegen(v, Zelle(GridArt::Datei, item), eins.get()));
  EXPECT_EQ(status, GetTextSprache(515) + " \"2\" " + GetTextSprache(516));
  ASSERT_TRUE(Fallen(v, Zelle(GridArt::Datei, item), eins.get()));
  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(liste.Zeile(1).Zellen[exchange::Spalte::Nr], "2");
  EXPECT_EQ(liste.Zeile(1).Auftrag.VerzeichnisID, promo);

  // Over "Logo": two files are refused while dragging, one PNG opens the dialog.
  const int logo = Kopf(GridArt::Datei, VerzLogo);
  ASSERT_GT(logo, 0);
  const auto zwei = Dateien({png, jpg});
  EXPECT_FALSE(Bewegen(v, Zelle(GridArt::Datei, logo), zwei.get()));
  const auto einPng = Dateien({png});
  ASSERT_TRUE(Bewegen(v, Zelle(GridArt::Datei, logo), einPng.get()));
  ASSERT_TRUE(Fallen(v, Zelle(GridArt::Datei, logo), einPng.get()));
  EXPECT_EQ(logoDatei, png.toStdString());
  EXPECT_EQ(liste.Anzahl(), 1);

  // On a block heading: into that block.
  QWidget* bv = fenster->grdBlock->viewport();
  ASSERT_TRUE(Fallen(bv, Zelle(GridArt::Block, Kopf(GridArt::Block, alpha)), eins.get()));
  ASSERT_EQ(liste.Anzahl(), 2);
  EXPECT_EQ(liste.Zeile(2).Auftrag.BlockID, alpha);

  // Write-protected: refused.
  common::Zustand().oKavro.Schreibschutz = true;
  EXPECT_FALSE(Bewegen(v, Zelle(GridArt::Datei, item), eins.get()));
}

// The window's menus run the clipboard and folder commands; the file grid's
// menu shows what its rules say.
TEST_F(DropFenster, MenueBefehleImFenster) {
  auto* blockMenue = new ui::KatalogBlockMenue(*fenster);
  new ui::KatalogOrdnerMenue(*fenster, *blockMenue);
  ASSERT_TRUE(fenster->Befehl);
  MarkierEngine& m = *fenster->Markierung;
  const int kopf = Kopf(GridArt::Block, alpha);
  Markieren(GridArt::Block, kopf + 1);
  fenster->Befehl("mnuBlockAusschneiden");
  m.blockselekt.row = kopf + 3;
  fenster->Befehl("mnuBlockEinfuegen");
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{2, 3, 1}));

  Markieren(GridArt::Datei, Kopf(GridArt::Datei, promo));
  fenster->popGrafik->popup(QPoint(0, 0));
  fenster->popGrafik->hide();
  QAction* ausblenden = fenster->popGrafik->findChild<QAction*>("mnuVerzeichnisAusblenden");
  QAction* ausschneiden = fenster->popGrafik->findChild<QAction*>("mnuVerzAusschneiden");
  ASSERT_NE(ausblenden, nullptr);
  ASSERT_NE(ausschneiden, nullptr);
  EXPECT_TRUE(ausblenden->isVisible());
  EXPECT_TRUE(ausblenden->isEnabled());
  EXPECT_FALSE(ausschneiden->isVisible());
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
