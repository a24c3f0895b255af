// The FTP panel in the catalogue window offscreen, against the local FTP
// server: switched on from the views menu, connected by a double click,
// filtered by the workstation filter, sorted from its title row, and a file
// dragged onto a folder row of the file grid queued as one FTP job.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <fstream>

#include "KatalogFixture.h"
#include "common/PasswortScrambler.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "ftpserver/FtpTestServer.h"
#include "common/ui/FarbWert.h"
#include "common/ui/FensterHelferUi.h"
#include "planner/catalogue/ui/ArbeitsplatzPanel.h"
#include "planner/catalogue/ui/FtpPanelAnsicht.h"
#include "planner/catalogue/ui/KatalogBlockMenue.h"
#include "planner/catalogue/ui/KatalogOrdnerMenue.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

namespace fs = std::filesystem;
using ui::FtpPanelAnsicht;
using ui::TBlockHinzufuegen;

void anwendung() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

constexpr const char* kPasswort = "pass wort'\"x";

class FtpPanelFensterTest : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    sport = Ordner("Sport");
    const fs::path w = ordner / "ftproot";
    fs::create_directories(w / "sub dir");
    std::ofstream(w / "a.JPG") << "jpg";
    std::ofstream(w / "b.tiff") << "tiff";
    std::ofstream(w / "c.mpg") << std::string(1500, 'm');
    fs::create_symlink(w / "a.JPG", w / "verweis.jpg");
    ASSERT_TRUE(server.Starten(w, "anna", kPasswort)) << server.Fehler();
    common::Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner / "KavroDeck.ini");
    platform::IniFile& d = *common::Zustand().iniKavroDeck;
    for (const char* s : {"FTP3", "FTPx"}) {
      ASSERT_TRUE(d.writeString(s, "Name", std::string("Server ") + s));
      ASSERT_TRUE(d.writeString(s, "Adresse", "127.0.0.1"));
      ASSERT_TRUE(d.writeString(s, "User", "anna"));
      ASSERT_TRUE(d.writeString(s, "Pass", common::PasswortVerschluesseln(kPasswort).value()));
      ASSERT_TRUE(d.writeString(s, "Port", std::to_string(server.Port())));
    }
    fenster = std::make_unique<TBlockHinzufuegen>(*katalog, true);
    fenster->show();
    fenster->DateiKatalogAktualisieren();
    ftp = new FtpPanelAnsicht(*fenster);
    ftp->Liste = &liste;
    ftp->DialogZeigen = [this](std::int32_t nr) {
      dialoge.push_back(nr);
      return true;
    };
    ftp->ZiehenStarten = [this](std::unique_ptr<QMimeData> m) { gezogen = std::move(m); };
    // Its files are dropped through the catalogue's own drop road.
    auto* blockMenue = new ui::KatalogBlockMenue(*fenster);
    ordnerMenue = new ui::KatalogOrdnerMenue(*fenster, *blockMenue);
    ftp->DropAnmelden(ordnerMenue->Drop());
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    fenster.reset();
    KatalogTest::TearDown();
  }
  QStringList spalte(int s) const {
    QStringList t;
    for (int r = 0; r < ftp->grdFTP->rowCount(); ++r) t << ftp->grdFTP->item(r, s)->text();
    return t;
  }
  std::string log() const {
    std::ifstream in(ordner / "Log.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  QPoint zelle(QTableView* g, int r, int s) const { return g->visualRect(g->model()->index(r, s)).center(); }
  void doppelklick(const QString& name) {
    QCoreApplication::processEvents();
    const int r = static_cast<int>(spalte(1).indexOf(name));
    ASSERT_GE(r, 0) << name.toStdString();
    // A real double click: press and release, then the second press.
    QTest::mouseClick(ftp->grdFTP->viewport(), Qt::LeftButton, Qt::NoModifier, zelle(ftp->grdFTP, r, 1));
    QTest::mouseDClick(ftp->grdFTP->viewport(), Qt::LeftButton, Qt::NoModifier, zelle(ftp->grdFTP, r, 1));
  }

  std::int32_t sport = 0;
  kavro::test::FtpTestServer server;
  std::unique_ptr<TBlockHinzufuegen> fenster;
  FtpPanelAnsicht* ftp = nullptr;
  ui::KatalogOrdnerMenue* ordnerMenue = nullptr;
  exchange::Auftragsliste liste;
  std::vector<std::int32_t> dialoge;
  std::unique_ptr<QMimeData> gezogen;
};

TEST_F(FtpPanelFensterTest, SwitchedOnItListsConnectionsAndItsMenuFollowsTheRow) {
  ASSERT_TRUE(fenster->popFTP->isCheckable());
  fenster->popFTP->trigger();
  EXPECT_FALSE(fenster->panFTP->isHidden());
  EXPECT_TRUE(fenster->panArbeitsplatz->isHidden());
  EXPECT_EQ(spalte(1), (QStringList{"Server FTP3", QString::fromStdString(texts::GetTextSprache(467))}));
  EXPECT_TRUE(ftp->grdFTP->isColumnHidden(0));
  EXPECT_EQ(ftp->grdFTP->item(0, 0)->text(), "3");

  ftp->grdFTP->selectRow(1);
  ftp->PopupFTPPopup(2);
  EXPECT_TRUE(ftp->popFTPEDit->isVisible());
  EXPECT_FALSE(ftp->popFTPDelete->isVisible());
  EXPECT_FALSE(ftp->popFTPConnect->isVisible());
  EXPECT_FALSE(ftp->popFTPTrennen->isVisible());
  // "Verbinden" there opens the dialog for a new connection.
  ftp->popFTPConnectClick();
  EXPECT_EQ(dialoge, (std::vector<std::int32_t>{0}));

  // Deleting asks; No keeps the section, Yes erases it.
  kavro::test::BoxSkript boxen;
  boxen.antworten({texts::kIdNo, texts::kIdYes});
  ftp->grdFTP->selectRow(0);
  ftp->popFTPDeleteClick();
  EXPECT_TRUE(common::Zustand().iniKavroDeck->sectionExists("FTP3"));
  ftp->popFTPDeleteClick();
  EXPECT_FALSE(common::Zustand().iniKavroDeck->sectionExists("FTP3"));
  ASSERT_EQ(boxen.gefragt.size(), 2u);
  EXPECT_EQ(spalte(1).size(), 2);  // the row stays until the list is read again

  // Switched off, the PC's folders come back.
  fenster->popFTP->trigger();
  EXPECT_TRUE(fenster->panFTP->isHidden());
  EXPECT_FALSE(fenster->panArbeitsplatz->isHidden());
}

TEST_F(FtpPanelFensterTest, BrowseFilterSortAndDropAFileOntoAFolderRow) {
  fenster->popFTP->trigger();
  doppelklick("Server FTP3");
  ASSERT_TRUE(ftp->Modell.FTPVerbunden) << log();
  EXPECT_EQ(ftp->grdFTP->columnCount(), 5);
  EXPECT_TRUE(ftp->grdFTP->isColumnHidden(4));
  EXPECT_EQ(spalte(1), (QStringList{"...", "sub dir", "a.JPG", "b.tiff", "c.mpg"}));
  EXPECT_EQ(spalte(3)[4], "1 KB");

  fenster->cmbFilter->setCurrentIndex(1);  // "Grafik-Dateien"
  EXPECT_EQ(spalte(1), (QStringList{"...", "sub dir", "a.JPG"}));
  fenster->cmbFilter->setCurrentIndex(10);  // "*.*"
  // "Datei" in the title row reverses the order.
  QHeaderView* kopf = ftp->grdFTP->horizontalHeader();
  QTest::mouseClick(kopf->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(kopf->sectionViewportPosition(1) + 5, kopf->height() / 2));
  EXPECT_EQ(spalte(1), (QStringList{"...", "sub dir", "c.mpg", "b.tiff", "a.JPG"}));

  // No plan open: a file row starts no drag. With a plan it does at once.
  const QPoint c = zelle(ftp->grdFTP, 2, 1);
  QTest::mousePress(ftp->grdFTP->viewport(), Qt::LeftButton, Qt::NoModifier, c);
  QTest::mouseRelease(ftp->grdFTP->viewport(), Qt::LeftButton, Qt::NoModifier, c);
  EXPECT_FALSE(gezogen);
  exchange::Plan().bPlanOffen = true;
  QTest::mousePress(ftp->grdFTP->viewport(), Qt::LeftButton, Qt::NoModifier, c);
  QTest::mouseRelease(ftp->grdFTP->viewport(), Qt::LeftButton, Qt::NoModifier, c);
  ASSERT_TRUE(gezogen);

  // Dropped on the folder's heading in the file grid: one FTP job into it.
  const int kopfZeile = katalog->KopfzeileSuchen(sport, false);
  ASSERT_GT(kopfZeile, 0);
  const QPoint ziel = zelle(fenster->grdGrafik, kopfZeile - 1, TabelleGrafik.ColName);
  // As a drag does: it enters the grid, then drops.
  QDragEnterEvent rein(ziel, Qt::CopyAction, gezogen.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fenster->grdGrafik->viewport(), &rein);
  EXPECT_TRUE(rein.isAccepted());
  QDropEvent drop(QPointF(ziel), Qt::CopyAction, gezogen.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fenster->grdGrafik->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_EQ(liste.Anzahl(), 1);
  const common::TObj& o = liste.Zeile(1).Auftrag;
  EXPECT_TRUE(o.FtpAuftrag);
  EXPECT_EQ(o.VerzeichnisID, sport);
  EXPECT_EQ(o.FtpPfad, "c.mpg");
  EXPECT_EQ(o.FtpPort, server.Port());
  EXPECT_EQ(o.FtpPasswort, common::Zustand().iniKavroDeck->readString("FTP3", "Pass"));

  // Into "sub dir", "..." back, "..." again: the connection list.
  doppelklick("sub dir");
  EXPECT_EQ(ftp->Modell.FTPPfad, "sub dir");
  doppelklick("...");
  EXPECT_EQ(ftp->Modell.FTPPfad, "");
  EXPECT_TRUE(ftp->Modell.FTPVerbunden);
  doppelklick("...");
  EXPECT_FALSE(ftp->Modell.FTPVerbunden);
  EXPECT_EQ(ftp->grdFTP->columnCount(), 3);
  EXPECT_EQ(spalte(1)[0], "Server FTP3");
}

// The title row takes the catalogue's colours; the sort mark stands in the
// active column only while connected.
TEST_F(FtpPanelFensterTest, TitleRowInCatalogueColoursSortMarkOnlyWhileConnected) {
  KatalogFarben farben;
  farben.Farbe1 = 0x0000FF;      // red (0x00BBGGRR)
  farben.Farbe2 = 0x00FF00;      // green
  farben.FontFarbe2 = 0xFF0000;  // blue
  hauptfenster->farben = farben;
  const QColor gruen = common::ui::FarbeAusWert(0x00FF00);
  const QColor rot = common::ui::FarbeAusWert(0x0000FF);
  fenster->popFTP->trigger();
  QHeaderView* kopf = ftp->grdFTP->horizontalHeader();
  // The mark's corner of "Datei"/"Name": red pixels there only with a mark.
  const auto markeRot = [&] {
    QCoreApplication::processEvents();
    const QImage bild = kopf->grab().toImage();
    const int links = kopf->sectionViewportPosition(1);
    for (int x = links; x < links + 8; ++x)
      for (int y = 0; y < bild.height(); ++y)
        if (bild.pixelColor(x, y) == rot) return true;
    return false;
  };
  {
    const QImage bild = kopf->grab().toImage();
    EXPECT_EQ(bild.pixelColor(kopf->sectionViewportPosition(2) + kopf->sectionSize(2) - 3, 2), gruen);
  }
  EXPECT_FALSE(markeRot());
  const Zellbild frei = ftp->Modell.TitelZelle(1, farben);
  EXPECT_TRUE(frei.Fett);
  EXPECT_EQ(frei.TextFarbe, 0xFF0000);
  EXPECT_EQ(frei.Marke, SortMarke::Keine);
  EXPECT_EQ(frei.TextX, 0);

  doppelklick("Server FTP3");
  ASSERT_TRUE(ftp->Modell.FTPVerbunden) << log();
  EXPECT_TRUE(markeRot());
  const Zellbild verbunden = ftp->Modell.TitelZelle(1, farben);
  EXPECT_EQ(verbunden.Marke, SortMarke::Aufsteigend);
  EXPECT_EQ(verbunden.MarkeFarbe, 0x0000FF);
  EXPECT_EQ(verbunden.TextX, 10);
  EXPECT_EQ(ftp->Modell.TitelZelle(2, farben).Marke, SortMarke::Keine);
  ftp->grdFTPMouseUp(1);
  EXPECT_EQ(ftp->Modell.TitelZelle(1, farben).Marke, SortMarke::Absteigend);
}

// Shown again, the window reads the connection list anew, but an open
// connection keeps its listing; a scrolled grid fits its last column again.
TEST_F(FtpPanelFensterTest, ShowReadsTheListAgainAndScrollingRefits) {
  fenster->popFTP->trigger();
  ASSERT_EQ(spalte(1).size(), 2);
  ASSERT_TRUE(common::Zustand().iniKavroDeck->writeString("FTP5", "Name", "Neu"));
  fenster->hide();
  fenster->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(spalte(1), (QStringList{"Server FTP3", "Neu", QString::fromStdString(texts::GetTextSprache(467))}));

  doppelklick("Server FTP3");
  ASSERT_TRUE(ftp->Modell.FTPVerbunden) << log();
  fenster->hide();
  fenster->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(ftp->grdFTP->columnCount(), 5);
  EXPECT_EQ(spalte(1)[0], "...");
  ftp->popFTPTrennenClick();

  // The connection list's last column is 150 wide; a scroll fits it to the grid.
  ftp->grdFTP->resize(700, 200);
  QCoreApplication::processEvents();
  // What the fit gives at this size.
  ftp->grdFTP->setColumnWidth(2, 150);
  common::ui::GridSpaltenAnpassen(ftp->grdFTP);
  const int passend = ftp->grdFTP->columnWidth(2);
  ASSERT_GT(passend, 150);
  ftp->grdFTP->setColumnWidth(2, 150);
  QScrollBar* leiste = ftp->grdFTP->verticalScrollBar();
  leiste->setRange(0, 5);
  leiste->setValue(leiste->value() == 1 ? 2 : 1);
  EXPECT_EQ(ftp->grdFTP->columnWidth(2), passend);
}

// A file dropped on the block grid goes into the block under the pointer,
// and only while the device has a week plan.
TEST_F(FtpPanelFensterTest, DropOntoABlockOnlyWithAWeekPlan) {
  exchange::Plan().bPlanOffen = true;
  const std::int32_t alpha = Block("Alpha");
  katalog->Blockzustand = {{alpha, false, true}};
  fenster->BlockKatalogAktualisieren();
  fenster->popFTP->trigger();
  doppelklick("Server FTP3");
  ASSERT_TRUE(ftp->Modell.FTPVerbunden) << log();
  const int r = static_cast<int>(spalte(1).indexOf("a.JPG"));
  ASSERT_GT(r, 0);
  QTest::mousePress(ftp->grdFTP->viewport(), Qt::LeftButton, Qt::NoModifier, zelle(ftp->grdFTP, r, 1));
  QTest::mouseRelease(ftp->grdFTP->viewport(), Qt::LeftButton, Qt::NoModifier, zelle(ftp->grdFTP, r, 1));
  ASSERT_TRUE(gezogen);
  const int kopf = katalog->KopfzeileSuchen(alpha, true);
  ASSERT_GT(kopf, 0);
  QWidget* v = fenster->grdBlock->viewport();
  const QPoint ziel = zelle(fenster->grdBlock, kopf - 1, TabelleBlock.ColName);
  const auto betreten = [&] {
    QDragEnterEvent rein(ziel, Qt::CopyAction, gezogen.get(), Qt::LeftButton, Qt::NoModifier);
    rein.ignore();
    QApplication::sendEvent(v, &rein);
    return rein.isAccepted();
  };
  hauptfenster->wochenplan = {};
  EXPECT_FALSE(betreten());
  hauptfenster->wochenplan.iWochenplanArray = {0};
  hauptfenster->wochenplan.Index = 0;
  hauptfenster->wochenplan.iPlayerArray = {1};
  ASSERT_TRUE(betreten());
  QDropEvent drop(QPointF(ziel), Qt::CopyAction, gezogen.get(), Qt::LeftButton, Qt::NoModifier);
  drop.ignore();
  QApplication::sendEvent(v, &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_EQ(liste.Anzahl(), 1);
  const common::TObj& o = liste.Zeile(1).Auftrag;
  EXPECT_TRUE(o.FtpAuftrag);
  EXPECT_EQ(o.FtpPfad, "a.JPG");
  EXPECT_EQ(o.BlockID, alpha);
  EXPECT_EQ(o.VerzeichnisID, 0);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
