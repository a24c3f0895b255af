// Drops on the catalogue window's grids offscreen: drag-move and drop events
// synthesized on the viewports (an offscreen drag ends at once), for rows
// dragged inside the catalogue and for files from a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QPixmap>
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
#include "planner/catalogue/ui/TBlockMove.h"
#include "planner/catalogue/ui/EinstellungsPanelAnsicht.h"
#include "support/plandienste/BoxSkript.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "planner/Fensterfabrik.h"
#include "planner/catalogue/FtpZiehen.h"
#include <QLabel>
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
  // A block heading pressed and moved with the left button: the grid starts
  // its drag (through its Starter) and ends it before this returns.
  void KopfZiehen(int zeile) {
    QWidget* v = fenster->grdBlock->viewport();
    const QPoint p = Zelle(GridArt::Block, zeile);
    QMouseEvent runter(QEvent::MouseButtonPress, QPointF(p), QPointF(v->mapToGlobal(p)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &runter);
    const QPoint weiter = p + QPoint(6, 0);
    QMouseEvent ziehen(QEvent::MouseMove, QPointF(weiter), QPointF(v->mapToGlobal(weiter)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &ziehen);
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

// A file of the FTP panel takes the catalogue's own drop road: the decision
// names the folder or block under the pointer, the drop hands the file to
// the FTP panel's hook. A payload no listing could give is nobody's drop.
TEST_F(DropFenster, FtpDateiNimmtDenWegDerKatalogDrops) {
  std::vector<std::pair<FtpZiehDaten, DropErgebnis>> abgelegt;
  drop->FtpDateiAblegen = [&abgelegt](const FtpZiehDaten& d, const DropErgebnis& e) {
    abgelegt.emplace_back(d, e);
    return true;
  };
  const auto ftp = [](const std::string& bytes) {
    auto m = std::make_unique<QMimeData>();
    m->setData(QString::fromLatin1(kFtpMimeTyp), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return m;
  };
  const auto datei = ftp(FtpZiehenKodieren({3, "sub dir", "a.JPG"}));
  QWidget* grafik = fenster->grdGrafik->viewport();
  QWidget* block = fenster->grdBlock->viewport();
  const int ordnerKopf = Kopf(GridArt::Datei, promo);
  const common::TTabObjekt* clip = katalog->grdGrafik.Objekt(ordnerKopf + 1);
  ASSERT_NE(clip, nullptr);

  ASSERT_TRUE(Fallen(grafik, Zelle(GridArt::Datei, ordnerKopf + 1), datei.get()));
  ASSERT_TRUE(Fallen(grafik, Leer(GridArt::Datei), datei.get()));
  ASSERT_TRUE(Fallen(block, Zelle(GridArt::Block, Kopf(GridArt::Block, alpha)), datei.get()));
  ASSERT_EQ(abgelegt.size(), 3u);
  EXPECT_EQ(abgelegt[0].first.KontoNr, 3);
  EXPECT_EQ(abgelegt[0].first.FTPPfad, "sub dir");
  EXPECT_EQ(abgelegt[0].first.Name, "a.JPG");
  EXPECT_FALSE(abgelegt[0].second.ZielBlockGrid);
  EXPECT_EQ(abgelegt[0].second.Ziel, promo);
  EXPECT_EQ(abgelegt[0].second.ZielBildNr, clip->BildNr);
  EXPECT_EQ(abgelegt[1].second.Ziel, VerzModule);
  EXPECT_EQ(abgelegt[1].second.ZielBildNr, 0);
  EXPECT_TRUE(abgelegt[2].second.ZielBlockGrid);
  EXPECT_EQ(abgelegt[2].second.Ziel, alpha);

  // Without a week plan the block grid takes none; the file grid still does.
  const Wochenplanwahl plan = hauptfenster->wochenplan;
  hauptfenster->wochenplan = {};
  EXPECT_FALSE(Bewegen(block, Zelle(GridArt::Block, Kopf(GridArt::Block, alpha)), datei.get()));
  EXPECT_TRUE(Bewegen(grafik, Leer(GridArt::Datei), datei.get()));
  hauptfenster->wochenplan = plan;
  // A path climbing out of the login folder, or no account number: refused.
  for (const char* kaputt : {"3\n../x\na.JPG", "0\n\na.JPG", "3\n\nb/c.jpg"}) {
    SCOPED_TRACE(kaputt);
    EXPECT_FALSE(Betreten(grafik, Leer(GridArt::Datei), ftp(kaputt).get()));
  }
  EXPECT_EQ(abgelegt.size(), 3u);
}

// The move box of a block heading dragged out of the block grid: made ready
// at the start, shown where the week plan places it, hidden while the drag
// is over a catalogue grid, put away at the end.
TEST_F(DropFenster, VerschiebeBoxFolgtDemBlockzug) {
  auto* blockMenue = new ui::KatalogBlockMenue(*fenster);
  auto* menue = new ui::KatalogOrdnerMenue(*fenster, *blockMenue);
  ui::TBlockMove* box = menue->BlockMove;
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(Fenster().VerschiebeBoxPlatzieren);
  const int kopf = Kopf(GridArt::Block, alpha);
  bool gezeigt = false, ueberKatalogVerborgen = false;
  QString text;
  fenster->grdBlock->Starter = [&](QWidget*, std::unique_ptr<QMimeData> m) {
    Fenster().VerschiebeBoxPlatzieren(300, 200, "10:15");
    gezeigt = box->isVisible();
    text = box->lblBLockMoveLabel->text();
    Bewegen(fenster->grdGrafik->viewport(), Leer(GridArt::Datei), m.get());
    ueberKatalogVerborgen = !box->isVisible();
  };
  KopfZiehen(kopf);
  EXPECT_TRUE(gezeigt);
  EXPECT_EQ(text, "10:15 Alpha");
  EXPECT_TRUE(ueberKatalogVerborgen);
  // The drag is over: hidden and nothing left to place.
  EXPECT_FALSE(box->isVisible());
  Fenster().VerschiebeBoxPlatzieren(300, 200, "10:20");
  EXPECT_FALSE(box->isVisible());
}

// The box the plan shows is one day column wide and as high as the block
// lasts at the plan's scale, in the block's colour (a block without one in
// the colour its heading shows in the catalogue): the time and a long name
// never widen or raise it.
TEST_F(DropFenster, VerschiebeBoxIstSpaltenbreitBlockhochInDerBlockfarbe) {
  auto* blockMenue = new ui::KatalogBlockMenue(*fenster);
  auto* menue = new ui::KatalogOrdnerMenue(*fenster, *blockMenue);
  ui::TBlockMove* box = menue->BlockMove;
  ASSERT_NE(box, nullptr);
  const std::int32_t abend = Block("Abendprogramm mit einem langen Namen", 0, 0x00C0FF);  // 0x00BBGGRR
  Inhalt(4, "Spielfilm", 2 * 90'000);
  Eintrag(abend, 4, 1, 2 * 90'000);  // two hours
  katalog->Blockzustand.push_back({abend, false, true});
  fenster->KatalogeAktualisieren();
  QCoreApplication::processEvents();
  const common::TTabObjekt* alphaKopf = katalog->grdBlock.Objekt(Kopf(GridArt::Block, alpha));
  ASSERT_NE(alphaKopf, nullptr);
  const QColor alphaFarbe(alphaKopf->Farbe & 0xFF, (alphaKopf->Farbe >> 8) & 0xFF, (alphaKopf->Farbe >> 16) & 0xFF);

  struct Fall {
    const char* name;
    std::int32_t block;
    int spaltenBreite;
    int stundenPixel;
    QSize groesse;
    QColor farbe;
  };
  const Fall faelle[] = {
      {"two hours at zoom 1", abend, 120, 29, {120, 58}, QColor(0xFF, 0xC0, 0x00)},
      {"two hours at zoom 2 in a narrow column", abend, 40, 58, {40, 116}, QColor(0xFF, 0xC0, 0x00)},
      {"half a minute without a colour", alpha, 120, 29, {120, 15}, alphaFarbe},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    hauptfenster->tagesSpaltenBreite = f.spaltenBreite;
    hauptfenster->stundenPixel = f.stundenPixel;
    bool gezeigt = false;
    QSize groesse;
    QImage bild;
    fenster->grdBlock->Starter = [&](QWidget*, std::unique_ptr<QMimeData>) {
      // The week plan's drag-over places and shows the box under the cursor.
      Fenster().VerschiebeBoxPlatzieren(300, 200, "10:15");
      QCoreApplication::processEvents();
      gezeigt = box->isVisible();
      groesse = box->size();
      bild = box->grab().toImage();
    };
    KopfZiehen(Kopf(GridArt::Block, f.block));
    ASSERT_TRUE(gezeigt);
    EXPECT_EQ(groesse, f.groesse);
    ASSERT_EQ(bild.size() / bild.devicePixelRatio(), f.groesse);
    // Away from the text: the block's colour fills the box to its corner.
    EXPECT_EQ(bild.pixelColor(bild.width() - 2, bild.height() - 2), f.farbe);
    EXPECT_FALSE(box->isVisible());
  }
}

// Marked items dragged with the right button inside the block grid end in
// the copy or move menu; "Datei(en) kopieren" copies them after the row.
TEST_F(DropFenster, RechteTasteZiehtEintraegeInsKopierMenue) {
  auto* blockMenue = new ui::KatalogBlockMenue(*fenster);
  auto* menue = new ui::KatalogOrdnerMenue(*fenster, *blockMenue);
  const int erste = Kopf(GridArt::Block, alpha) + 1;
  Markieren(GridArt::Block, erste);
  std::unique_ptr<QMimeData> gezogen;
  fenster->grdBlock->Starter = [&gezogen](QWidget*, std::unique_ptr<QMimeData> m) { gezogen = std::move(m); };
  QWidget* v = fenster->grdBlock->viewport();
  const QPoint p = Zelle(GridArt::Block, erste);
  QMouseEvent runter(QEvent::MouseButtonPress, QPointF(p), QPointF(v->mapToGlobal(p)), Qt::RightButton,
                     Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(v, &runter);
  ASSERT_EQ(katalog->grdBlock.Row, erste);
  const QPoint weiter = p + QPoint(30, 0);
  QMouseEvent ziehen(QEvent::MouseMove, QPointF(weiter), QPointF(v->mapToGlobal(weiter)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(v, &ziehen);
  ASSERT_TRUE(gezogen);
  const QByteArray bytes = gezogen->data(QString::fromLatin1(kKatalogMimeTyp));
  const auto kopf = KatalogZiehenLesen(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  ASSERT_TRUE(kopf);
  EXPECT_EQ(kopf->Knopf, 2);
  EXPECT_FALSE(kopf->Koepfe);

  ASSERT_TRUE(Fallen(v, Zelle(GridArt::Block, erste + 2), gezogen.get()));
  EXPECT_TRUE(menue->popBlockEinfuegen->isVisible());
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{1, 2, 3}));  // nothing until chosen
  QAction* kopieren = menue->popBlockEinfuegen->findChild<QAction*>("Dateienkopieren1");
  ASSERT_NE(kopieren, nullptr);
  menue->popBlockEinfuegen->hide();
  kopieren->trigger();
  EXPECT_EQ(Reihen(alpha), (std::vector<std::int32_t>{1, 2, 3, 1}));
}

// One PNG dropped on the logo folder opens the logo dialog named like the
// file; two files there are refused while dragging.
TEST_F(DropFenster, PngAufLogoOrdnerHeisstWieDieDatei) {
  auto* blockMenue = new ui::KatalogBlockMenue(*fenster);
  new ui::KatalogOrdnerMenue(*fenster, *blockMenue);
  std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::string>> geoeffnet;
  Fenster().LogoDateiZeigen = [&geoeffnet](const std::string& d, std::int32_t n, std::int32_t o,
                                           const std::string& name) { geoeffnet.emplace_back(d, n, o, name); };
  katalog->Verzeichniszustand.push_back({VerzLogo, false, true});
  fenster->DateiKatalogAktualisieren();
  const int logoKopf = Kopf(GridArt::Datei, VerzLogo);
  ASSERT_GT(logoKopf, 0);
  QTemporaryDir tmp;
  const QString sonne = tmp.filePath("Sonne.PNG"), mond = tmp.filePath("Mond.png");
  for (const QString& f : {sonne, mond}) std::ofstream(f.toStdString()) << "png";
  QWidget* v = fenster->grdGrafik->viewport();
  const QPoint ziel = Zelle(GridArt::Datei, logoKopf);
  EXPECT_FALSE(Bewegen(v, ziel, Dateien({sonne, mond}).get()));
  ASSERT_TRUE(Fallen(v, ziel, Dateien({sonne}).get()));
  ASSERT_EQ(geoeffnet.size(), 1u);
  EXPECT_EQ(std::get<0>(geoeffnet[0]), sonne.toStdString());
  EXPECT_EQ(std::get<1>(geoeffnet[0]), 0);
  EXPECT_EQ(std::get<2>(geoeffnet[0]), VerzLogo);
  EXPECT_EQ(std::get<3>(geoeffnet[0]), "Sonne");
  Fenster().LogoDateiZeigen = nullptr;
}

// The add-files panel: chosen files as paths, the naming and number fields
// enabled by the choice, a stand time below 2 frames corrected, its folder
// choice a drop target, and "Speichern" queues the files into the chosen
// folder and closes it.
TEST_F(DropFenster, EinstellungsPanelWaehltDateienUndSpeichertInDenOrdner) {
  auto* blockMenue = new ui::KatalogBlockMenue(*fenster);
  auto* menue = new ui::KatalogOrdnerMenue(*fenster, *blockMenue);
  ui::EinstellungsPanelAnsicht* p = menue->panEinstellungen;
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isHidden());
  katalog->VerzeichnisLaden();
  p->Umschalten();
  EXPECT_FALSE(p->isHidden());
  ASSERT_EQ(p->cmbVerzeichnis->count(), static_cast<int>(katalog->cmbVerzeichnis.Eintraege.size()));
  const int promoIndex = p->cmbVerzeichnis->findText("Promo");
  ASSERT_GT(promoIndex, 0);
  EXPECT_FALSE(p->btnOK->isEnabled());
  EXPECT_FALSE(p->edtBezeichnung->isEnabled());

  QTemporaryDir tmp;
  const QString a = tmp.filePath("a b.jpg"), b = tmp.filePath("c.jpg");
  for (const QString& f : {a, b}) std::ofstream(f.toStdString()) << "jpg";
  p->DateienWaehlen = [&] { return std::vector<std::string>{a.toStdString()}; };
  p->btnGrafikClick();
  EXPECT_TRUE(p->edtBildNr->isEnabled());
  p->DateienWaehlen = [&] { return std::vector<std::string>{a.toStdString(), b.toStdString()}; };
  p->btnGrafikClick();
  EXPECT_EQ(p->edtGrafik->text(), "\"" + a + "\" \"" + b + "\"");
  EXPECT_TRUE(p->btnOK->isEnabled());
  EXPECT_FALSE(p->edtBildNr->isEnabled());
  // A cancelled chooser keeps what was chosen.
  p->DateienWaehlen = [] { return std::vector<std::string>{}; };
  p->btnGrafikClick();
  EXPECT_EQ(p->Modell.Dateien.size(), 2u);
  p->optBezeichnung1->setChecked(true);
  EXPECT_TRUE(p->edtBezeichnung->isEnabled());
  EXPECT_FALSE(p->Modell.NameAusDatei);

  kavro::test::BoxSkript boxen;
  boxen.antworten({texts::kIdOk});
  p->edtStandZeit->setText("00:00:00:01");
  p->edtStandZeitChange();
  EXPECT_EQ(p->edtStandZeit->text(), "00:00:01:00");
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  p->edtStandZeit->setText("00:00:00:02");
  p->edtStandZeitChange();
  EXPECT_EQ(p->edtStandZeit->text(), "00:00:00:02");
  EXPECT_EQ(boxen.gefragt.size(), 1u);

  // The folder choice takes a file drag and says where it goes.
  p->cmbVerzeichnis->setCurrentIndex(promoIndex);
  EXPECT_EQ(katalog->cmbVerzeichnis.ItemIndex, promoIndex);
  EXPECT_TRUE(Bewegen(p->cmbVerzeichnis, QPoint(5, 5), Dateien({b}).get()));

  exchange::Auftragsliste& jobs = exchange::Auftraege();
  jobs.ListeLeeren();
  p->btnOK->click();
  ASSERT_EQ(jobs.Anzahl(), 2);
  EXPECT_EQ(jobs.Zeile(1).Auftrag.VerzeichnisID, promo);
  EXPECT_EQ(jobs.Zeile(2).Auftrag.VerzeichnisID, promo);
  EXPECT_TRUE(p->isHidden());
  EXPECT_TRUE(p->edtGrafik->text().isEmpty());
  jobs.ListeLeeren();
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
