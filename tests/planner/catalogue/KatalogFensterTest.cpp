// The catalogue window offscreen: panel layout, [BlockForm] settings, the
// workstation's type filter on a real folder, the shortcut switch, the menu
// loop's end, status texts, drags and the drawn grids.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <fstream>
#include <optional>

#include "KatalogFixture.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/ui/Spracheinstellung.h"
#include "common/ui/FarbWert.h"
#include "common/ui/FensterHelferUi.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/KatalogZiehen.h"
#include "planner/catalogue/Dateifilter.h"
#include "planner/catalogue/ui/ArbeitsplatzPanel.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/ui/KatalogAnsichtDienste.h"
#include "planner/catalogue/ui/KatalogAnzeigeBefehle.h"
#include "planner/catalogue/ui/KatalogLaufHaken.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "platform/IniFile.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"
#include "support/Ansichtsbild.h"

namespace kavro::planner::catalogue::test {
namespace {

using ui::TBlockHinzufuegen;

// One application object for the whole executable; it lives until the
// process ends.
void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

constexpr std::int32_t kZweiStunden = 120 * 1500;
constexpr std::int32_t kHalbeStunde = 30 * 1500;

class KatalogFensterTest : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    Inhalt(1, "Bild", 75, 256, true);
    Inhalt(2, "Clip", kHalbeStunde);
    lang = Block("Lang", 0, 0x00C0FF);
    Eintrag(lang, 2, 1, kHalbeStunde);
    Eintrag(lang, 2, 2, kHalbeStunde);
    Eintrag(lang, 2, 3, kHalbeStunde);
    Eintrag(lang, 2, 4, kHalbeStunde);
    kurz = Block("Kurz", 0, 0x40FF40);
    Eintrag(kurz, 2, 1, kHalbeStunde);
    const std::int32_t ordner = Ordner("Sport");
    Link(1, ordner);
  }
  void TearDown() override {
    fenster.reset();
    KatalogTest::TearDown();
  }
  TBlockHinzufuegen& oeffnen() {
    fenster = std::make_unique<TBlockHinzufuegen>(*katalog, false);
    fenster->show();
    fenster->DateiKatalogAktualisieren();
    QCoreApplication::processEvents();
    return *fenster;
  }
  // Grid row of a block's heading, and the centre of one of its cells.
  int kopfzeile(std::int32_t blockID) const { return katalog->KopfzeileSuchen(blockID, true); }
  QPoint zelle(ui::KatalogGridAnsicht* grid, int gridZeile, int spalte) const {
    return grid->visualRect(grid->model()->index(gridZeile - 1, spalte)).center();
  }
  void blockForm(const char* schluessel, const char* wert) {
    ASSERT_TRUE(common::Zustand().iniBenutzer->writeString("BlockForm", schluessel, wert));
  }
  void maus(QWidget* ziel, QEvent::Type typ, QPoint p, Qt::MouseButton knopf, Qt::MouseButtons knoepfe) {
    QMouseEvent e(typ, p, ziel->mapToGlobal(p), knopf, knoepfe, Qt::NoModifier);
    QApplication::sendEvent(ziel, &e);
  }

  std::int32_t lang = 0, kurz = 0;
  std::unique_ptr<TBlockHinzufuegen> fenster;
};

TEST_F(KatalogFensterTest, ArbeitsplatzMachtDasFensterBreiter) {
  TBlockHinzufuegen& f = oeffnen();
  f.resize(700, 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.width(), 860);
  const QList<int> breiten = f.Panel7->sizes();
  ASSERT_EQ(breiten.size(), 3);
  EXPECT_GE(breiten[0], 350);
  EXPECT_GE(breiten[2], 255);

  // Without the workstation panel the minimum is the block panel's 350.
  f.PanelZeigen("PanelKatalogArbeitsplatz", false);
  f.PanelZeigen("PanelKatalogDatei", false);
  f.resize(200, 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.width(), 350);
}

// A time and a plan count each sit in their own column, readable at the
// window's font: in every row, the text the block grid's duration and end
// columns and the file grid's time column draw, bold as on a heading row,
// ends inside its column.
TEST_F(KatalogFensterTest, ZeitenUndPlanzahlStehenJeInIhrerSpalte) {
  for (int i = 0; i < 21; ++i) Platzierung(lang);
  TBlockHinzufuegen& f = oeffnen();
  katalog->BlockLaden();
  f.grdBlock->NeuLaden();
  // A file row of the longest display time a day holds.
  KatalogGrid& datei = katalog->grdGrafik;
  common::TTabObjekt& tag = datei.ObjektSetzen(datei.ZeileAnhaengen(), nullptr);
  tag.blockid = 0;
  tag.Sichtbar = true;
  tag.Name = "Tag";
  tag.Zeit = 24 * 3600 * 25 - 1;
  tag.iFPS = 25;
  struct Fall {
    ui::KatalogGridAnsicht* grid;
    GridArt art;
    int spalte;
  };
  const Fall faelle[] = {{f.grdBlock, GridArt::Block, TabelleBlock.ColZeit},
                         {f.grdBlock, GridArt::Block, TabelleBlock.ColEnde},
                         {f.grdGrafik, GridArt::Datei, TabelleGrafik.ColZeit}};
  QFont fett = f.grdBlock->font();
  fett.setBold(true);
  const QFontMetrics masse(fett);
  bool planzahl = false;
  for (const Fall& fall : faelle) {
    const KatalogGrid& zeilen = fall.grid->Modell()->Grid();
    int texte = 0;
    for (int r = 0; r < zeilen.RowCount(); ++r) {
      const Zellbild z = CellLook(zeilen, fall.art, r, fall.spalte, ZellKontext{});
      if (z.Text.empty()) continue;
      ++texte;
      const QString text = QString::fromStdString(z.Text);
      planzahl = planzahl || text.startsWith("21x");
      EXPECT_LT(z.TextX + masse.horizontalAdvance(text), fall.grid->columnWidth(fall.spalte))
          << text.toStdString() << " in column " << fall.spalte;
    }
    EXPECT_GT(texte, 1) << "column " << fall.spalte;
  }
  EXPECT_TRUE(planzahl) << "the plan count of the block";
}

TEST_F(KatalogFensterTest, BlockSplitterSchnapptZurueck) {
  TBlockHinzufuegen& f = oeffnen();
  f.resize(1200, 600);
  QCoreApplication::processEvents();
  f.Panel7->setSizes({200, 600, 400});
  f.Splitter1Moved();
  EXPECT_EQ(f.Panel7->sizes()[0], 350);
  // A wide block panel gives the name column the rest of the grid.
  f.Panel7->setSizes({600, 300, 300});
  QCoreApplication::processEvents();
  f.Splitter1Moved();
  int andere = 0;
  for (std::size_t c = 0; c < katalog->grdBlock.ColWidths.size(); ++c)
    if (static_cast<int>(c) != TabelleBlock.ColName) andere += katalog->grdBlock.ColWidths[c];
  EXPECT_EQ(f.grdBlock->columnWidth(TabelleBlock.ColName), f.grdBlock->width() - andere - 20);
}

TEST_F(KatalogFensterTest, BlockFormHinUndZurueck) {
  blockForm("ArbeitsplatzFilter", "Grafik-Dateien");
  blockForm("ArbeitsplatzAnsicht", "4");
  blockForm("GrafikThumbs", "1");
  blockForm("BlockThumbs", "0");
  TBlockHinzufuegen& f = oeffnen();
  EXPECT_EQ(f.cmbFilter->currentIndex(), 1);
  EXPECT_EQ(f.ArbeitsplatzAnsicht, 4);
  EXPECT_EQ(f.panArbeitsplatz->Ansicht(), 4);
  EXPECT_TRUE(f.chkGrafikImage);
  EXPECT_FALSE(f.chkBlockImage);
  EXPECT_EQ(katalog->grdBlock.ColWidths[static_cast<std::size_t>(TabelleBlock.ColLogo)], 40);

  // Changed through the views menu, then written at close.
  f.PopAnsichtenPopup(TBlockHinzufuegen::AnsichtKnopf::Block);
  f.AnsichtGewaehlt(f.popMiniaturansicht);
  f.PopAnsichtenPopup(TBlockHinzufuegen::AnsichtKnopf::Arbeitsplatz);
  f.AnsichtGewaehlt(f.popKacheln);
  f.cmbFilter->setCurrentIndex(9);
  f.PopAnsichten->hide();
  EXPECT_EQ(katalog->grdBlock.ColWidths[static_cast<std::size_t>(TabelleBlock.ColLogo)], 0);
  f.EinstellungenSichern();

  const platform::IniFile gelesen(ordner / "pc_user.ini");
  EXPECT_EQ(gelesen.readString("BlockForm", "ArbeitsplatzFilter", ""), "*.mp3");
  EXPECT_EQ(gelesen.readString("BlockForm", "ArbeitsplatzAnsicht", ""), "1");
  EXPECT_EQ(gelesen.readString("BlockForm", "BlockThumbs", ""), "1");
  EXPECT_EQ(gelesen.readString("BlockForm", "GrafikThumbs", ""), "1");
  EXPECT_EQ(gelesen.readString("BlockForm", "BrowserPfad", ""), f.panArbeitsplatz->Ordner().toStdString());
}

TEST_F(KatalogFensterTest, UnbekannterFilterBleibtAlsText) {
  blockForm("ArbeitsplatzFilter", "*.wav");
  TBlockHinzufuegen& f = oeffnen();
  EXPECT_EQ(f.cmbFilter->currentIndex(), -1);
  EXPECT_EQ(f.cmbFilter->currentText(), "*.wav");
  EXPECT_EQ(f.panArbeitsplatz->DateiModell->nameFilters(), QStringList{"*.wav"});
  EXPECT_EQ(f.FilterEndungen(), std::vector<std::string>{".wav"});
}

TEST_F(KatalogFensterTest, GrafikDateienZeigtNurBilder) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  for (const char* name : {"a.jpg", "b.PNG", "x.jpg.exe", "notes.txt", "c.tga"})
    std::ofstream((tmp.path() + "/" + name).toStdString()) << "x";
  TBlockHinzufuegen& f = oeffnen();
  f.cmbFilter->setCurrentIndex(1);  // "Grafik-Dateien"
  // The model reads the folder in its own thread: wait for this folder.
  QSignalSpy geladen(f.panArbeitsplatz->DateiModell, &QFileSystemModel::directoryLoaded);
  ASSERT_TRUE(f.panArbeitsplatz->OrdnerSetzen(tmp.path()));
  const QString ordner = QDir(tmp.path()).canonicalPath();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const auto& aufruf : geladen)
          if (QDir(aufruf.at(0).toString()).canonicalPath() == ordner) return true;
        return false;
      },
      kavro::testsupport::FristMs(std::chrono::seconds(5))));
  EXPECT_EQ(f.panArbeitsplatz->SichtbareNamen(), (QStringList{"a.jpg", "b.PNG"}));
  // What the import takes of a drop: the nine picture endings by suffix.
  for (const auto& [name, erlaubt] : std::vector<std::pair<std::string, bool>>{
           {"a.jpg", true}, {"c.tga", true}, {"x.jpg.exe", false}, {"notes.txt", false}})
    EXPECT_EQ(EndungErlaubt(name, f.FilterEndungen()), erlaubt) << name;

  f.cmbFilter->setCurrentIndex(kFilterAlle);
  const QStringList alle{"a.jpg", "b.PNG", "c.tga", "notes.txt", "x.jpg.exe"};
  (void)QTest::qWaitFor([&] { return f.panArbeitsplatz->SichtbareNamen() == alle; }, kavro::testsupport::FristMs(std::chrono::seconds(5)));
  EXPECT_EQ(f.panArbeitsplatz->SichtbareNamen(), alle);

  // Back and forward through the folder history, one folder up.
  const QString start = f.panArbeitsplatz->Ordner();
  f.panArbeitsplatz->OrdnerHoch();
  EXPECT_EQ(f.panArbeitsplatz->Ordner(), QDir(tmp.path() + "/..").canonicalPath());
  f.panArbeitsplatz->Zurueck();
  EXPECT_EQ(f.panArbeitsplatz->Ordner(), start);
  f.panArbeitsplatz->Vor();
  EXPECT_EQ(f.panArbeitsplatz->Ordner(), QDir(tmp.path() + "/..").canonicalPath());
  EXPECT_FALSE(f.panArbeitsplatz->OrdnerSetzen(tmp.path() + "/gibt-es-nicht"));
  EXPECT_EQ(f.panArbeitsplatz->Ordner(), QDir(tmp.path() + "/..").canonicalPath());
}

TEST_F(KatalogFensterTest, FtpNurWennFreigeschaltet) {
  for (const bool ftp : {false, true}) {
    SCOPED_TRACE(ftp);
    TBlockHinzufuegen f(*katalog, ftp);
    f.PopAnsichtenPopup(TBlockHinzufuegen::AnsichtKnopf::Arbeitsplatz);
    EXPECT_EQ(f.popFTP->isVisible(), ftp);
    EXPECT_TRUE(f.popKacheln->isVisible());
    EXPECT_TRUE(f.popListe->isChecked());  // view 3 as delivered
    // The block panel's button offers only thumbnails or details.
    f.PopAnsichtenPopup(TBlockHinzufuegen::AnsichtKnopf::Block);
    EXPECT_FALSE(f.popFTP->isVisible());
    EXPECT_FALSE(f.popKacheln->isVisible());
    EXPECT_TRUE(f.popDetails->isChecked());
  }
}

TEST_F(KatalogFensterTest, MiniaturansichtZeigtBilderVerkleinert) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  QImage bild(400, 200, QImage::Format_RGB32);
  bild.fill(Qt::red);
  ASSERT_TRUE(bild.save(tmp.path() + "/rot.png"));
  std::ofstream((tmp.path() + "/text.txt").toStdString()) << "x";
  TBlockHinzufuegen& f = oeffnen();
  f.PopAnsichtenPopup(TBlockHinzufuegen::AnsichtKnopf::Arbeitsplatz);
  f.AnsichtGewaehlt(f.popMiniaturansicht);
  f.PopAnsichten->hide();
  EXPECT_EQ(f.ArbeitsplatzAnsicht, 0);
  ASSERT_TRUE(f.panArbeitsplatz->OrdnerSetzen(tmp.path()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.panArbeitsplatz->SichtbareNamen().contains("rot.png"); }, kavro::testsupport::FristMs(std::chrono::seconds(5))));
  const auto dekoration = [&](const QString& name) {
    const QModelIndex quelle = f.panArbeitsplatz->DateiModell->index(tmp.path() + "/" + name);
    return f.panArbeitsplatz->Miniaturen->mapFromSource(quelle).data(Qt::DecorationRole).value<QIcon>();
  };
  const QIcon rot = dekoration("rot.png");
  ASSERT_FALSE(rot.isNull());
  const QImage klein = rot.pixmap(rot.availableSizes().value(0)).toImage();
  EXPECT_EQ(klein.size(), QSize(96, 48));
  EXPECT_EQ(klein.pixelColor(10, 10), QColor(Qt::red));
  // Details: the file icons again.
  f.PopAnsichtenPopup(TBlockHinzufuegen::AnsichtKnopf::Arbeitsplatz);
  f.AnsichtGewaehlt(f.popDetails);
  f.PopAnsichten->hide();
  EXPECT_EQ(f.panArbeitsplatz->Ansicht(), 4);
  EXPECT_NE(dekoration("rot.png").availableSizes().value(0), QSize(96, 48));
}

// Docked into another window, the block panel's name column still takes
// what the other columns leave whenever the panel changes its width.
TEST_F(KatalogFensterTest, NamensspalteFuelltAuchAngedockt) {
  TBlockHinzufuegen& f = oeffnen();
  QWidget host;
  host.resize(500, 400);
  host.show();
  f.PanelAndocken("PanelKatalogBlock", &host);
  QCoreApplication::processEvents();
  const auto andere = [this] {
    int s = 0;
    for (std::size_t c = 0; c < katalog->grdBlock.ColWidths.size(); ++c)
      if (static_cast<int>(c) != TabelleBlock.ColName) s += katalog->grdBlock.ColWidths[c];
    return s;
  };
  for (const int breite : {900, 1300, 700}) {
    SCOPED_TRACE(breite);
    host.resize(breite, 400);
    QCoreApplication::processEvents();
    ASSERT_GT(f.grdBlock->width(), andere() + 200);
    EXPECT_EQ(f.grdBlock->columnWidth(TabelleBlock.ColName), f.grdBlock->width() - andere() - 20);
  }
  f.PanelAndocken("PanelKatalogBlock", nullptr);
}

TEST_F(KatalogFensterTest, TextfeldBehaeltSeineTasten) {
  TBlockHinzufuegen& f = oeffnen();
  // F2 is the block menu's "Eigenschaften".
  ui::AnzeigeBefehleAnlegen(f);
  f.Befehl = nullptr;  // which entry fired is what counts here, not its dialog
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  // A text field inside the block grid, as the name editor stands there.
  auto* edit = new QLineEdit("Abendblock", f.grdBlock->viewport());
  edit->show();

  std::vector<std::unique_ptr<QSignalSpy>> spione;
  for (QMenu* m : {f.popBlock, f.popGrafik})
    for (QAction* a : m->actions()) spione.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
  const auto ausgeloest = [&] {
    int n = 0;
    for (const auto& s : spione) n += static_cast<int>(s->count());
    return n;
  };

  // Before the switch is on, F2 in the field opens the block's properties.
  edit->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(edit, Qt::Key_F2);
  EXPECT_EQ(ausgeloest(), 1);

  f.KurzwahlSperreEinschalten();
  for (auto& s : spione) s->clear();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_F2);
  EXPECT_EQ(QApplication::clipboard()->text(), "Abendblock");
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), "bendbloc");
  EXPECT_EQ(ausgeloest(), 0);

  // The grid itself keeps its keys.
  f.grdBlock->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(f.grdBlock, Qt::Key_F2);
  EXPECT_EQ(ausgeloest(), 1);
}

TEST_F(KatalogFensterTest, MenueSchleifenEndeGibtAlleEintraegeFrei) {
  TBlockHinzufuegen& f = oeffnen();
  for (QMenu* m : {f.popBlock, f.popGrafik})
    for (QAction* a : m->actions()) {
      a->setEnabled(false);
      a->setVisible(false);
    }
  QEvent beginn(static_cast<QEvent::Type>(common::ui::kMenueSchleifeBeginn));
  QApplication::sendEvent(&f, &beginn);
  EXPECT_FALSE(f.popGrafik->actions().front()->isEnabled());
  QEvent ende(static_cast<QEvent::Type>(common::ui::kMenueSchleifeEnde));
  QApplication::sendEvent(&f, &ende);
  for (QMenu* m : {f.popBlock, f.popGrafik})
    for (QAction* a : m->actions()) {
      EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
      EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    }

  // The entries are back, but a command still asks its rule when it runs.
  std::vector<std::string> gelaufen;
  f.Befehl = [&](const std::string& b) { gelaufen.push_back(b); };
  f.BefehlErlaubt = [](const std::string& b) { return b != "mnuBlockEntfernen"; };
  for (QAction* a : f.popBlock->actions()) a->trigger();
  EXPECT_EQ(gelaufen, (std::vector<std::string>{"mnuBlockUmbenennen", "mnuBlockKopieren", "mnuBlockAusschneiden",
                                                "mnuBlockEinfuegen"}));
}

TEST_F(KatalogFensterTest, StatusTexteEigenOderImHauptfenster) {
  TBlockHinzufuegen& f = oeffnen();
  const int r = kopfzeile(lang);
  ASSERT_GT(r, 0);
  QWidget* vp = f.grdBlock->viewport();
  maus(vp, QEvent::MouseMove, zelle(f.grdBlock, r, TabelleBlock.ColZeit), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(f.StatusPanel0->text().toStdString(), "Dauer des Blocks: 02:00:00:00");
  maus(vp, QEvent::MouseMove, zelle(f.grdBlock, r, TabelleBlock.ColNr), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(f.StatusPanel0->text().toStdString(), "Anzahl der Clips im Block: 4");
  // The cell's hint says the same.
  EXPECT_EQ(f.grdBlock->model()->index(r - 1, TabelleBlock.ColNr).data(Qt::ToolTipRole).toString(),
            "Anzahl der Clips im Block: 4");

  // Docked into a host of the main window: the main window's status bar.
  QWidget host;
  f.PanelAndocken("PanelKatalogBlock", &host);
  host.show();
  QCoreApplication::processEvents();
  f.StatusPanel0->clear();
  maus(vp, QEvent::MouseMove, zelle(f.grdBlock, r, TabelleBlock.ColZeit), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(hauptfenster->statusText[0], "Dauer des Blocks: 02:00:00:00");
  EXPECT_EQ(f.StatusPanel0->text(), "");
  // Its close button asks the main window to hide it.
  f.btnKatalogBlockClose->click();
  EXPECT_EQ(hauptfenster->protokoll.von("PanelSchliessen"), std::vector<std::string>{"PanelSchliessen(PanelKatalogBlock)"});
  f.PanelAndocken("PanelKatalogBlock", nullptr);
  EXPECT_EQ(f.Panel7->indexOf(f.PanelKatalogBlock), 0);
}

TEST_F(KatalogFensterTest, BlockZiehenTraegtKopfUndBoxHoehe) {
  TBlockHinzufuegen& f = oeffnen();
  std::vector<std::string> gezogen;
  f.grdBlock->Starter = [&](QWidget*, std::unique_ptr<QMimeData> daten) {
    gezogen.push_back(daten->data(kKatalogMimeTyp).toStdString());
  };
  QWidget* vp = f.grdBlock->viewport();
  const struct {
    std::int32_t block;
    std::int32_t hoehe;
  } faelle[] = {{lang, 58}, {kurz, 15}};
  for (const auto& fall : faelle) {
    gezogen.clear();
    exchange::Plan().KatalogDrop = false;
    hauptfenster->statusText[0] = "Verschiebe-Box";
    const QPoint p = zelle(f.grdBlock, kopfzeile(fall.block), TabelleBlock.ColName);
    maus(vp, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    maus(vp, QEvent::MouseMove, p + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(gezogen.empty());  // 2 pixels: not yet
    maus(vp, QEvent::MouseMove, p + QPoint(3, 0), Qt::NoButton, Qt::LeftButton);
    maus(vp, QEvent::MouseButtonRelease, p + QPoint(3, 0), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(gezogen.size(), 1u);
    const auto kopf = KatalogZiehenLesen(gezogen[0]);
    ASSERT_TRUE(kopf.has_value());
    EXPECT_EQ(kopf->BlockID, fall.block);
    EXPECT_EQ(kopf->BoxHoehe, fall.hoehe);
    EXPECT_EQ(kopf->BoxBreite, 120);
    EXPECT_TRUE(exchange::Plan().KatalogDrop);
    EXPECT_EQ(hauptfenster->statusText[0], "");  // the drag's end cleared it
  }
  // Marked items start the items' drag.
  gezogen.clear();
  const int item = kopfzeile(kurz) + 1;
  common::TTabObjekt* o = katalog->grdBlock.Objekt(item);
  if (o && !o->block && katalog->grdBlock.RowHeight(item) > 0) {
    o->Markiert = true;
    const QPoint p = zelle(f.grdBlock, item, TabelleBlock.ColName);
    maus(vp, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    maus(vp, QEvent::MouseMove, p + QPoint(QApplication::startDragDistance() + 1, 0), Qt::NoButton, Qt::LeftButton);
    maus(vp, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(gezogen.size(), 1u);
    EXPECT_FALSE(KatalogZiehenLesen(gezogen[0])->Koepfe);
    EXPECT_TRUE(f.ZiehenBegonnen);
  }
}

TEST_F(KatalogFensterTest, MiniaturGibtDerZeileIhreHoehe) {
  // Item 2 gets a stored 50 x 28 thumbnail; the block "Kurz" opens as the last block.
  QImage bild(50, 28, QImage::Format_RGB32);
  bild.fill(Qt::blue);
  QByteArray jpeg;
  QBuffer puffer(&jpeg);
  ASSERT_TRUE(puffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(bild.save(&puffer, "JPG"));
  common::cDaten daten;
  ASSERT_TRUE(daten.LadenDatenID(2));
  daten.Thumbnail = jpeg.toStdString();
  daten.ThumbnailNeu = true;
  daten.Speichern();
  BenutzerSchreiben("LastBlock_3", kurz);

  TBlockHinzufuegen& f = oeffnen();
  const int item = kopfzeile(kurz) + 1;
  ASSERT_TRUE(katalog->grdBlock.Objekt(item) && katalog->grdBlock.Objekt(item)->Sichtbar);
  EXPECT_FALSE(f.grdBlock->isColumnHidden(TabelleBlock.ColLogo));
  f.PopAnsichtenPopup(TBlockHinzufuegen::AnsichtKnopf::Block);
  f.AnsichtGewaehlt(f.popMiniaturansicht);
  f.PopAnsichten->hide();
  EXPECT_TRUE(f.grdBlock->isColumnHidden(TabelleBlock.ColLogo));  // 0 pixels wide with thumbnails

  // The first draw reads the thumbnail and gives the row its height + 10.
  (void)f.grdBlock->viewport()->grab();
  QCoreApplication::processEvents();
  EXPECT_EQ(katalog->grdBlock.RowHeight(item), 38);
  EXPECT_EQ(f.grdBlock->rowHeight(item - 1), 38);
  const QImage gezeichnet = f.grdBlock->viewport()->grab().toImage();
  const QRect name = f.grdBlock->visualRect(f.grdBlock->model()->index(item - 1, TabelleBlock.ColName));
  const QColor mitte = gezeichnet.pixelColor(name.left() + 5 + 25, name.top() + 5 + 14);
  EXPECT_LT(mitte.red(), 40);
  EXPECT_GT(mitte.blue(), 200);

  // Thumbnails off: the default row height again.
  f.PopAnsichtenPopup(TBlockHinzufuegen::AnsichtKnopf::Block);
  f.AnsichtGewaehlt(f.popDetails);
  f.PopAnsichten->hide();
  EXPECT_EQ(f.grdBlock->rowHeight(item - 1), KatalogGrid::StandardHoehe);
}

TEST_F(KatalogFensterTest, LogoListeLiestEinmalUndSkaliert) {
  Inhalt(64768, "Senderlogo", 0, 0, true);  // logo 1: file number 0
  QImage bild(80, 40, QImage::Format_RGB32);
  bild.fill(Qt::green);
  QByteArray png;
  QBuffer puffer(&png);
  ASSERT_TRUE(puffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(bild.save(&puffer, "PNG"));
  common::cDaten daten;
  ASSERT_TRUE(daten.LadenDatenID(64768));
  daten.Thumbnail = png.toStdString();
  daten.ThumbnailNeu = true;
  daten.Speichern();

  TBlockHinzufuegen& f = oeffnen();
  ui::LogoListe& logos = f.ologoName;
  ASSERT_TRUE(logos.Eintrag(1).has_value());
  EXPECT_EQ(logos.Eintrag(1)->Name, "Senderlogo");
  EXPECT_EQ(logos.Originalgroesse(1), QSize(80, 40));
  EXPECT_EQ(logos.Bild(1, 20).size(), QSize(20, 10));
  EXPECT_FALSE(logos.Eintrag(7).has_value());
  EXPECT_TRUE(logos.Bild(7, 20).isNull());

  // The hover text of an item with logo 1 names it.
  const HoverKontext k = f.HoverKontextJetzt();
  KatalogGrid g = BlockGridAnlegen();
  g.SetRowCount(2);
  g.SetRowHeight(1, KatalogGrid::StandardHoehe);
  g.ObjektSetzen(1, nullptr).Logo = 1;
  EXPECT_EQ(BlockHoverText(g, 1, TabelleBlock.ColPlusMinus, k).Text.rfind("Logo: 'Senderlogo' (0)", 0), 0u);
}

TEST_F(KatalogFensterTest, TitelUndHinweiseFolgenDerSprache) {
  TBlockHinzufuegen& f = oeffnen();
  const auto titel = [&](ui::KatalogGridAnsicht* g, int spalte) {
    return g->model()->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
  };
  EXPECT_EQ(titel(f.grdBlock, TabelleBlock.ColNr), "Nr.");
  EXPECT_EQ(titel(f.grdBlock, TabelleBlock.ColName), "Block");
  EXPECT_EQ(titel(f.grdGrafik, TabelleGrafik.ColName), "Datei");
  EXPECT_EQ(f.Image2->toolTip().toStdString(), "Eine Ebene nach oben");
  EXPECT_EQ(f.windowTitle().toStdString(), "Kataloge");
  // Under the pointer a picture button explains itself in the status bar.
  QEvent betreten(QEvent::Enter);
  QApplication::sendEvent(f.Image4, &betreten);
  EXPECT_EQ(f.StatusPanel0->text().toStdString(), "Zurück zu...");
  QEvent verlassen(QEvent::Leave);
  QApplication::sendEvent(f.Image4, &verlassen);
  EXPECT_EQ(f.StatusPanel0->text().toStdString(), "");

  // The main window's language switch re-captions, then rebuilds the catalogues.
  texts::ui::Spracheinstellung(10000);
  f.KatalogeAktualisieren();
  EXPECT_EQ(titel(f.grdBlock, TabelleBlock.ColNr), "No.");
  EXPECT_EQ(titel(f.grdGrafik, TabelleGrafik.ColName), "File");
  EXPECT_EQ(f.windowTitle().toStdString(), "Catalog");
  EXPECT_EQ(f.Label10->text().toStdString(), "My Computer");
  // The views menu speaks the language as well.
  const std::pair<QAction*, const char*> ansichten[] = {
      {f.popMiniaturansicht, "Thumbnails"}, {f.popKacheln, "Tiles"},  {f.popSymbole, "Icons"},
      {f.popListe, "List"},                 {f.popDetails, "Details"}, {f.popOrdnerstruktur, "Folder tree"},
      {f.popAktualisieren, "Refresh"},      {f.popFTP, "FTP"}};
  for (const auto& [aktion, englisch] : ansichten) EXPECT_EQ(aktion->text().toStdString(), englisch);
  texts::ui::Spracheinstellung(0);
  EXPECT_EQ(f.popMiniaturansicht->text().toStdString(), "Miniaturansicht");
  EXPECT_EQ(f.popOrdnerstruktur->text().toStdString(), "Ordnerstruktur");
}

TEST_F(KatalogFensterTest, KontextNachWochenplanWahl) {
  TBlockHinzufuegen& f = oeffnen();
  common::RPlayer zwei;
  zwei.Nr = 2;
  zwei.Typ = common::TPlayerTyp::P_H265;
  common::Zustand().Player = {common::RPlayer{}, zwei};
  Wochenplanwahl& w = hauptfenster->wochenplan;
  w.iWochenplanArray = {0, 1, 265024};
  w.iPlayerArray = {1, 2};
  w.BannerFlags = {false, true};
  const struct {
    int index;
    bool pruefen;
    std::uint8_t typ;
  } faelle[] = {
      {0, true, 0},    // player 1, no banner
      {1, false, 4},   // player 2 in banner mode: no format check
      {2, false, 0},   // an external channel's EPG plan
      {-1, false, 0},  // nothing chosen
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.index);
    w.Index = fall.index;
    const ZellKontext k = f.Kontext(GridArt::Block);
    EXPECT_EQ(k.FormatPruefen, fall.pruefen);
    if (fall.index >= 0 && fall.index < 2) {
      EXPECT_EQ(k.PlayerTyp, fall.typ);
    }
  }
  w.BannerFlags = {false, false};
  w.Index = 1;
  EXPECT_TRUE(f.Kontext(GridArt::Datei).FormatPruefen);
  EXPECT_EQ(f.Kontext(GridArt::Datei).PlayerTyp, 4);
}

TEST_F(KatalogFensterTest, GridsWerdenGezeichnet) {
  TBlockHinzufuegen& f = oeffnen();
  f.resize(1100, 500);
  QCoreApplication::processEvents();
  const QImage bild = f.grab().toImage();
  ASSERT_FALSE(bild.isNull());
  kavro::testsupport::AnsichtsbildSpeichern(bild, "katalog_fenster.png");

  // A heading row is filled with its block's colour (left of the centred
  // count), the title row with colour 2, a folder heading with its colour.
  const QImage grid = f.grdBlock->viewport()->grab().toImage();
  const QRect kopf = f.grdBlock->visualRect(f.grdBlock->model()->index(kopfzeile(lang) - 1, TabelleBlock.ColNr));
  ASSERT_TRUE(grid.rect().contains(kopf.topLeft() + QPoint(2, 2)));
  EXPECT_EQ(grid.pixelColor(kopf.left() + 2, kopf.bottom() - 1), common::ui::FarbeAusWert(0x00C0FF));
  const QImage titel = f.grdBlock->horizontalHeader()->grab().toImage();
  EXPECT_EQ(titel.pixelColor(titel.width() - 3, 2), common::ui::FarbeAusWert(hauptfenster->farben.Farbe2));

  int ordnerZeile = 0;
  for (int r = 1; r < katalog->grdGrafik.RowCount() && ordnerZeile == 0; ++r)
    if (const auto* o = katalog->grdGrafik.Objekt(r); o && o->block && o->Name == "Sport") ordnerZeile = r;
  ASSERT_GT(ordnerZeile, 0);
  const common::TTabObjekt* o = katalog->grdGrafik.Objekt(ordnerZeile);
  const QImage datei = f.grdGrafik->viewport()->grab().toImage();
  const QRect ordner = f.grdGrafik->visualRect(f.grdGrafik->model()->index(ordnerZeile - 1, TabelleGrafik.ColNr));
  ASSERT_TRUE(datei.rect().contains(ordner.topLeft() + QPoint(2, 2)));
  EXPECT_EQ(datei.pixelColor(ordner.left() + 2, ordner.bottom() - 1),
            common::ui::FarbeAusWert(static_cast<std::uint32_t>(o->Farbe < 0 ? 0xFFFFFF : o->Farbe)));
}

}  // namespace
}  // namespace kavro::planner::catalogue::test

namespace kavro::planner::catalogue::test {
namespace {

// What the transfer run reports while it enters sent items reaches the
// window's rows: a sent logo is read anew, a renamed block's heading follows
// its table, and changes made behind the catalogue's back rebuild the grids
// once the message loop turns, however often they were reported.
TEST_F(KatalogFensterTest, LaufHakenFrischenZeilenUndLogosAuf) {
  TBlockHinzufuegen& f = oeffnen();
  exchange::PlanDienste d;
  QTimer* auffrischen = ui::LaufHakenEintragen(f, d);
  ASSERT_NE(auffrischen, nullptr);

  // Logo number 0 is list entry 1; its absence was read and kept.
  EXPECT_FALSE(f.ologoName.Eintrag(1).has_value());
  Inhalt(64768, "Senderlogo", 0, 0, true);
  EXPECT_FALSE(f.ologoName.Eintrag(1).has_value());
  d.LogoBildFreigeben(0);
  ASSERT_TRUE(f.ologoName.Eintrag(1).has_value());
  EXPECT_EQ(f.ologoName.Eintrag(1)->Name, "Senderlogo");

  // The heading of a block that took an item reads the block again.
  common::cBlock block;
  ASSERT_TRUE(block.LadenBlockID(kurz));
  block.Name = "Kurz neu";
  block.Speichern();
  const int r = kopfzeile(kurz);
  ASSERT_GT(r, 0);
  d.BlockAnzahlAktualisieren(kurz);
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColName, r), "Kurz neu");
  EXPECT_EQ(f.grdBlock->model()->index(r - 1, TabelleBlock.ColName).data().toString().toStdString(), "Kurz neu");

  // A block made behind the catalogue's back shows after the refresh.
  const std::int32_t neu = Block("Nachtrag");
  d.KatalogGeaendert();
  d.KatalogGeaendert();
  EXPECT_TRUE(auffrischen->isActive());
  EXPECT_EQ(kopfzeile(neu), 0);
  QSignalSpy gelaufen(auffrischen, &QTimer::timeout);
  QTRY_VERIFY(!auffrischen->isActive());
  EXPECT_EQ(gelaufen.count(), 1);
  EXPECT_GT(kopfzeile(neu), 0);
  EXPECT_GT(kopfzeile(lang), 0);
}

// What the main window asks of the catalogue's look: the name of a content
// number's item for a player button, the marked block heading its "EPG
// bearbeiten" opens, and the splitters in Farbe2 after the colours were read.
TEST_F(KatalogFensterTest, NamenEPGBlockUndSplitterfarbe) {
  TBlockHinzufuegen& f = oeffnen();
  KatalogDienste d;
  int vorher = 0;
  d.FarbenAktualisieren = [&vorher] { ++vorher; };
  ui::AnsichtDiensteEintragen(f, d);

  Inhalt(100001, "Studio Nord", 0);
  EXPECT_EQ(d.InhaltName(100001), std::optional<std::string>("Studio Nord"));
  EXPECT_FALSE(d.InhaltName(100002).has_value());

  const int kurzKopf = kopfzeile(kurz);
  const int langKopf = kopfzeile(lang);
  ASSERT_GT(kurzKopf, 0);
  ASSERT_GT(langKopf, 0);
  // Nothing marked: the first block heading from row 1 down.
  int ersterKopf = 0;
  for (int r = 1; r < katalog->grdBlock.RowCount() && ersterKopf == 0; ++r)
    if (katalog->grdBlock.Objekt(r) && katalog->grdBlock.Objekt(r)->block) ersterKopf = r;
  ASSERT_GT(ersterKopf, 0);
  EXPECT_EQ(d.EPGBlock(), katalog->grdBlock.Objekt(ersterKopf)->blockid);
  // A marked heading further down is the one.
  const int spaeter = std::max(kurzKopf, langKopf);
  ASSERT_GT(spaeter, ersterKopf);
  katalog->grdBlock.Objekt(spaeter)->Markiert = true;
  EXPECT_EQ(d.EPGBlock(), katalog->grdBlock.Objekt(spaeter)->blockid);
  // Of two marked headings the upper one.
  katalog->grdBlock.Objekt(std::min(kurzKopf, langKopf))->Markiert = true;
  EXPECT_EQ(d.EPGBlock(), katalog->grdBlock.Objekt(std::min(kurzKopf, langKopf))->blockid);

  hauptfenster->farben.Farbe2 = 0x0000FF;  // red
  d.FarbenAktualisieren();
  EXPECT_EQ(vorher, 1);
  ASSERT_GE(f.Panel7->count(), 2);
  EXPECT_EQ(f.Panel7->handle(1)->palette().color(QPalette::Window), QColor(255, 0, 0));
}

// Showing a grid's panel in a view takes the widths stored for that view;
// a stored 0 keeps the column's width, another view's widths do not count.
TEST_F(KatalogFensterTest, GespeicherteSpaltenbreitenDerAnsicht) {
  TBlockHinzufuegen& f = oeffnen();
  KatalogDienste d;
  ui::AnsichtDiensteEintragen(f, d);
  const int nr = TabelleBlock.ColNr, name = TabelleBlock.ColName;
  const int nameVorher = f.grdBlock->columnWidth(name);
  const int dateiVorher = f.grdGrafik->columnWidth(TabelleGrafik.ColNr);
  exchange::BenutzerEinstellungen ini = exchange::BenutzerEinstellungen::Offen();
  ini.SpaltenBreiteSchreiben('M', "PanelKatalogBlock", nr, 77);
  ini.SpaltenBreiteSchreiben('M', "PanelKatalogBlock", name, 0);
  ini.SpaltenBreiteSchreiben('R', "PanelKatalogDatei", TabelleGrafik.ColNr, 91);

  d.SpaltenBreitenLaden("PanelKatalogBlock", 'M');
  EXPECT_EQ(f.grdBlock->columnWidth(nr), 77);
  EXPECT_EQ(katalog->grdBlock.ColWidths[static_cast<std::size_t>(nr)], 77);
  EXPECT_EQ(f.grdBlock->columnWidth(name), nameVorher);
  d.SpaltenBreitenLaden("PanelKatalogDatei", 'M');
  EXPECT_EQ(f.grdGrafik->columnWidth(TabelleGrafik.ColNr), dateiVorher);
  d.SpaltenBreitenLaden("PanelKatalogDatei", 'R');
  EXPECT_EQ(f.grdGrafik->columnWidth(TabelleGrafik.ColNr), 91);
  // The widths survive a rebuild of the grid.
  f.BlockKatalogAktualisieren();
  EXPECT_EQ(f.grdBlock->columnWidth(nr), 77);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
