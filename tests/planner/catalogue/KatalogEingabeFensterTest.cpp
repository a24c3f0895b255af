// The catalogue grids' input offscreen: clicks, keys and double clicks on
// the grid's viewport and title row reach the marking; a double click on a
// name opens the item dialog, the plus/minus cell opens a heading, a title
// click sorts, a resized column stores every width, and the inline editors
// sit over their cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <vector>

#include "KatalogFixture.h"
#include "exchange/PlanZustand.h"
#include "planner/Fensterfabrik.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/TFramesEingabe.h"
#include "platform/IniFile.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::test {
namespace {

using ui::KatalogGridAnsicht;
using ui::TBlockHinzufuegen;

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class KatalogEingabeTest : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    exchange::Plan().bPlanOffen = true;
    Inhalt(1, "Bild", 75, 256, true);
    Inhalt(2, "Clip", 250);
    a = Block("A");
    Eintrag(a, 1, 1, 75);
    Eintrag(a, 2, 2, 250);
    Eintrag(a, 2, 3, 250);
    b = Block("B");
    Eintrag(b, 2, 1, 250);
    katalog->Blockzustand = {{a, false, true}};
    vorher_ = Fenster();
    Fenster().DateiEigenschaften = [this](std::int32_t datenID, bool ausBlock, std::int32_t datenBlockID) {
      dialoge.push_back({datenID, ausBlock ? 1 : 0, datenBlockID});
    };
    fenster = std::make_unique<TBlockHinzufuegen>(*katalog, false);
    fenster->resize(1000, 600);
    fenster->show();
    QApplication::setActiveWindow(fenster.get());
    fenster->BlockKatalogAktualisieren();
    QCoreApplication::processEvents();
    grid = fenster->grdBlock;
  }
  void TearDown() override {
    fenster.reset();
    Fenster() = vorher_;
    KatalogTest::TearDown();
  }
  int kopf(std::int32_t id) const { return katalog->KopfzeileSuchen(id, true); }
  QPoint zelle(int gridZeile, int spalte) const { return grid->ZellRechteck(gridZeile, spalte).center(); }
  QPoint titel(int spalte) const {
    QHeaderView* h = grid->horizontalHeader();
    return {h->sectionViewportPosition(spalte) + h->sectionSize(spalte) / 2, h->height() / 2};
  }
  std::vector<int> markiert() const {
    std::vector<int> aus;
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
      if (const common::TTabObjekt* o = katalog->grdBlock.Objekt(r); o && o->Markiert) aus.push_back(r);
    return aus;
  }

  std::int32_t a = 0, b = 0;
  std::unique_ptr<TBlockHinzufuegen> fenster;
  KatalogGridAnsicht* grid = nullptr;
  std::vector<std::array<std::int32_t, 3>> dialoge;
  Fensterfabrik vorher_;
};

TEST_F(KatalogEingabeTest, KlicksUndPfeileMarkieren) {
  const int a1 = kopf(a) + 1;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle(a1, TabelleBlock.ColNr));
  EXPECT_EQ(markiert(), std::vector<int>{a1});
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, zelle(a1 + 2, TabelleBlock.ColNr));
  EXPECT_EQ(markiert(), (std::vector<int>{a1, a1 + 2}));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle(a1, TabelleBlock.ColNr));
  EXPECT_EQ(markiert(), std::vector<int>{a1});
  // Shift+Down twice, then once more: the block ends at its third item.
  for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(markiert(), (std::vector<int>{a1, a1 + 1, a1 + 2}));
  EXPECT_EQ(katalog->grdBlock.Row, a1 + 2);
  // Down without Shift moves the marking to the next heading.
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(markiert(), std::vector<int>{kopf(b)});
}

TEST_F(KatalogEingabeTest, PlusMinusZelleOeffnetAndereZellenMarkieren) {
  const int kb = kopf(b);
  ASSERT_TRUE(katalog->grdBlock.Objekt(kb)->Plus);
  const int zeilen = grid->model()->rowCount();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle(kb, TabelleBlock.ColName));
  EXPECT_TRUE(katalog->grdBlock.Objekt(kb)->Plus);
  EXPECT_EQ(markiert(), std::vector<int>{kb});
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle(kb, TabelleBlock.ColPlusMinus));
  EXPECT_TRUE(katalog->grdBlock.Objekt(kb)->Minus);
  EXPECT_EQ(grid->model()->rowCount(), zeilen + 1);  // its item row was built and shown
  EXPECT_FALSE(grid->isRowHidden(kb));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle(kb, TabelleBlock.ColPlusMinus));
  EXPECT_TRUE(grid->isRowHidden(kb));  // model row kb is grid row kb + 1
}

TEST_F(KatalogEingabeTest, DoppelklickAufNamenOeffnetDenDialog) {
  const int a2 = kopf(a) + 2;
  // As the pointer delivers it: press, release, double click, release.
  const QPoint p = zelle(a2, TabelleBlock.ColName);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, p);
  ASSERT_EQ(dialoge.size(), 1u);
  EXPECT_EQ(dialoge[0][0], 2);
  EXPECT_EQ(dialoge[0][1], 1);
  EXPECT_EQ(dialoge[0][2], katalog->grdBlock.Objekt(a2)->id);
  EXPECT_FALSE(fenster->edtBearbeiten->isVisible());
}

TEST_F(KatalogEingabeTest, NamenEditorUndTabZurZeit) {
  const int a1 = kopf(a) + 1;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle(a1, TabelleBlock.ColName));
  katalog->grdBlock.Row = a1;
  katalog->grdBlock.Col = TabelleBlock.ColName;
  fenster->Markierung->blockselekt.Anker = a1;
  fenster->Markierung->ZeileAktivieren(GridArt::Block);
  QLineEdit* name = fenster->edtBearbeiten;
  ASSERT_TRUE(name->isVisible());
  EXPECT_EQ(name->parentWidget(), grid->viewport());
  EXPECT_EQ(name->text().toStdString(), "Bild");
  EXPECT_EQ(name->selectedText().toStdString(), "Bild");
  const QRect z = grid->ZellRechteck(a1, TabelleBlock.ColName);
  EXPECT_EQ(name->geometry().left(), z.left());
  EXPECT_EQ(name->geometry().top(), z.top() + 2);
  // Tab from a picture's name opens its time editor with the display time.
  QTest::keyClick(name, Qt::Key_Tab);
  EXPECT_FALSE(name->isVisible());
  ASSERT_TRUE(fenster->FramesEingabe1->isVisible());
  EXPECT_EQ(fenster->FramesEingabe1->edtZeit->text().toStdString(), "00:00:03:00");
  // Tab from the time editor: the next row's name.
  QTest::keyClick(fenster->FramesEingabe1->edtZeit, Qt::Key_Tab);
  EXPECT_FALSE(fenster->FramesEingabe1->isVisible());
  ASSERT_TRUE(name->isVisible());
  EXPECT_EQ(name->text().toStdString(), "Clip");
  EXPECT_EQ(markiert(), std::vector<int>{a1 + 1});
  // Enter closes the editor.
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_FALSE(name->isVisible());
}

TEST_F(KatalogEingabeTest, TitelKlickSortiertBreitenWerdenGespeichert) {
  QWidget* kopfzeile = grid->horizontalHeader()->viewport();
  const int ka = kopf(a), kb = kopf(b);
  ASSERT_LT(ka, kb);
  QTest::mouseClick(kopfzeile, Qt::LeftButton, {}, titel(TabelleBlock.ColName));
  EXPECT_GT(kopf(a), kopf(b));
  QTest::mouseClick(kopfzeile, Qt::LeftButton, {}, titel(TabelleBlock.ColName));
  EXPECT_LT(kopf(a), kopf(b));

  // A resized column: every width goes to [Anzeige] at the mouse-up.
  grid->horizontalHeader()->resizeSection(TabelleBlock.ColNr, 77);
  EXPECT_EQ(katalog->grdBlock.ColWidths[TabelleBlock.ColNr], 77);
  QTest::mousePress(kopfzeile, Qt::LeftButton, {}, titel(TabelleBlock.ColNr));
  QTest::mouseRelease(kopfzeile, Qt::LeftButton, {}, titel(TabelleBlock.ColNr) + QPoint(3, 0));
  platform::IniFile& ini = *common::Zustand().iniBenutzer;
  EXPECT_EQ(ini.readInteger("Anzeige", "Breite_I_PanelKatalogBlock_3", 0), 77);
  for (int c = 0; c < katalog->grdBlock.ColCount(); ++c)
    EXPECT_TRUE(ini.valueExists("Anzeige", "Breite_I_PanelKatalogBlock_" + std::to_string(c))) << c;
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
