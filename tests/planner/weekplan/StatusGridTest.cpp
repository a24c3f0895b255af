// The status panel's grid offscreen: the rows it shows, the hidden first and
// closing rows, the painted line cells and the click that keeps a row chosen.
#include "planner/weekplan/ui/StatusGrid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWheelEvent>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "common/texts/Sprache.h"
#include "exchange/ZwischenablageGlobal.h"
#include "support/QtTestAnwendung.h"

using namespace kavro::planner::weekplan;
using kavro::planner::weekplan::ui::StatusGrid;

namespace {

// Builds one entry per number, in the given order. Odd positions get the second colour, so {1001,
// 1002, -2} marks only 1002 with it. The number goes into the text unchanged, which is why -2
// reads "--2-" there.
std::vector<StatusGridZeile> Zeilen(std::vector<std::int32_t> nummern) {
  std::vector<StatusGridZeile> z;
  for (std::size_t i = 0; i < nummern.size(); ++i) {
    StatusGridZeile g;
    g.BildNr = nummern[i];
    g.Text = "10:00:00:00 -" + std::to_string(nummern[i]) + "-Item";
    g.Index = i;
    g.ZweiteFarbe = i % 2 == 1;
    z.push_back(g);
  }
  return z;
}

// Gives a click point in viewport coordinates, the system QTest needs when the event goes to the
// viewport. The 9 is half of the 18 pixel row height, so the point lies inside a visible row; a
// hidden row or column has no extent to hit.
QPoint Mitte(QTableWidget& g, int zeile, int spalte) {
  return QPoint(g.columnViewportPosition(spalte) + g.columnWidth(spalte) / 2, g.rowViewportPosition(zeile) + 9);
}

}  // namespace

TEST(StatusGrid, ShowsTheRowsBelowAHiddenFirstRow) {
  QTableWidget tabelle;
  tabelle.resize(300, 200);
  StatusGrid grid(&tabelle);
  // Three entries make four table rows, because entry i lands in row i + 1 below the hidden row 0.
  // The row numbers in all these tests follow that shift: 1002, the second entry, is row 2.
  grid.Fuellen(Zeilen({1001, 1002, -2}), 0xFFFFFF, 0xBFFFBF);
  ASSERT_EQ(tabelle.rowCount(), 4);
  EXPECT_EQ(tabelle.rowHeight(0), 0);
  EXPECT_EQ(tabelle.rowHeight(1), 18);
  EXPECT_EQ(tabelle.item(1, 0)->text(), "1001");
  EXPECT_EQ(tabelle.item(3, 1)->text(), "10:00:00:00 --2-Item");
  EXPECT_EQ(tabelle.rowHeight(3), 18);  // one closing marker stays visible
  EXPECT_EQ(tabelle.item(2, 1)->background().color(), QColor(0xBF, 0xFF, 0xBF));

  // Two markers at the end: the last is hidden.
  grid.Fuellen(Zeilen({1001, -2, -2}), 0xFFFFFF, 0xBFFFBF);
  EXPECT_EQ(tabelle.rowHeight(3), 0);
  grid.Leeren();
  EXPECT_EQ(tabelle.rowCount(), 0);
}

TEST(StatusGrid, TheLineCellsArePaintedWhiteWithBlackText) {
  QTableWidget tabelle;
  tabelle.resize(300, 200);
  tabelle.setColumnWidth(0, 30);
  StatusGrid grid(&tabelle);
  // Both row colours are saturated, so a white pixel found later cannot come from either
  // background.
  grid.Fuellen(Zeilen({1001, 1002, -2}), 0x0000FF, 0x00FF00);
  tabelle.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabelle));
  const QImage bild = tabelle.viewport()->grab().toImage();
  // Column 1 of row 2 carries the second colour, yet is drawn white; the
  // number column, the title row and the row numbers take no room.
  const int y = tabelle.rowViewportPosition(2) + 16;
  // The sample point is 3 pixels in from the right edge and 16 pixels down an 18 pixel row, to the
  // right of the short text, so it shows the cell's ground and not a letter.
  EXPECT_EQ(QColor(bild.pixel(tabelle.columnViewportPosition(1) + tabelle.columnWidth(1) - 3, y)), QColor(Qt::white));
  EXPECT_TRUE(tabelle.isColumnHidden(0));
  EXPECT_EQ(tabelle.columnViewportPosition(1), 0);
  EXPECT_FALSE(tabelle.horizontalHeader()->isVisible());
  EXPECT_FALSE(tabelle.verticalHeader()->isVisible());
  // Smoothed glyph edges give mixed shades, so a single pure black pixel within the first 80
  // columns of the row is enough to prove the text colour.
  bool schwarz = false;
  for (int x = tabelle.columnViewportPosition(1); x < tabelle.columnViewportPosition(1) + 80; ++x)
    for (int yy = tabelle.rowViewportPosition(2); yy < tabelle.rowViewportPosition(2) + 18; ++yy)
      schwarz = schwarz || QColor(bild.pixel(x, yy)) == QColor(Qt::black);
  EXPECT_TRUE(schwarz);
}

TEST(StatusGrid, AClickedRowStaysChosenButTheLastRowCannotBeChosen) {
  QTableWidget tabelle;
  tabelle.resize(300, 200);
  StatusGrid grid(&tabelle);
  grid.Fuellen(Zeilen({1001, 1002, 1003, -2}), 0xFFFFFF, 0xBFFFBF);
  tabelle.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabelle));
  // Row 4 holds the closing marker -2. It is clicked before any other row, so no earlier choice
  // can hide a wrongly accepted click.
  QTest::mouseClick(tabelle.viewport(), Qt::LeftButton, {}, Mitte(tabelle, 4, 1));
  EXPECT_NE(grid.GeklickteNr(), -2);
  QTest::mouseClick(tabelle.viewport(), Qt::LeftButton, {}, Mitte(tabelle, 2, 1));
  EXPECT_EQ(grid.GeklickteNr(), 1002);
  // The next refill (the running item moved on) keeps 1002 chosen.
  grid.Fuellen(Zeilen({1002, 1003, -2}), 0xFFFFFF, 0xBFFFBF);
  // 1002 stood in row 2 and is the first entry after the refill, hence row 1: the choice follows
  // the item's number, not its position.
  EXPECT_EQ(tabelle.currentRow(), 1);
}


TEST(StatusGrid, ThePopupOffersTheClickedRowsEntriesWithoutActions) {
  QTableWidget tabelle;
  tabelle.resize(300, 200);
  tabelle.setColumnWidth(0, 30);
  StatusGrid grid(&tabelle);
  QMenu menue;
  grid.PopupAnlegen(&menue);
  ASSERT_EQ(menue.actions().size(), 4);
  EXPECT_EQ(grid.mnuLoeschen->text(), QString::fromUtf8("Datei löschen"));
  auto zeilen = Zeilen({1001, 1002, 1003, -2});
  zeilen[1].Grafik = true;  // 1002 is a picture
  grid.Fuellen(zeilen, 0xFFFFFF, 0xBFFFBF);
  tabelle.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabelle));
  // The clipboard is global to the process, so it is emptied here and again after use; otherwise
  // the paste entry would depend on what ran before.
  kavro::exchange::ZwischenablageGlobal().clear();

  // The enabled states are worked out by PopupVorbereiten, so it has to run before each reading.
  // The results come in the order copy, cut, delete, paste.
  const auto freigaben = [&] {
    grid.PopupVorbereiten();
    return std::vector<bool>{grid.mnuKopieren->isEnabled(), grid.mnuAusschneiden->isEnabled(),
                             grid.mnuLoeschen->isEnabled(), grid.mnuEinfuegen->isEnabled()};
  };
  EXPECT_EQ(freigaben(), (std::vector<bool>{false, false, false, false}));  // nothing clicked
  QTest::mouseClick(tabelle.viewport(), Qt::LeftButton, {}, Mitte(tabelle, 1, 1));
  EXPECT_EQ(freigaben(), (std::vector<bool>{false, false, false, false}));  // the running row
  QTest::mouseClick(tabelle.viewport(), Qt::LeftButton, {}, Mitte(tabelle, 2, 1));
  EXPECT_TRUE(grid.GeklicktGrafik());
  EXPECT_EQ(freigaben(), (std::vector<bool>{false, false, false, false}));  // the picture after it
  QTest::mouseClick(tabelle.viewport(), Qt::LeftButton, {}, Mitte(tabelle, 3, 1));
  // One default entry is enough: paste depends on the clipboard holding something, while the other
  // three depend on the clicked row, here 1003 in row 3.
  kavro::exchange::ZwischenablageGlobal().push_back({});
  EXPECT_EQ(freigaben(), (std::vector<bool>{true, true, true, true}));
  kavro::exchange::ZwischenablageGlobal().clear();

  // The list moved on: the clicked clip is now the running row.
  grid.Fuellen(Zeilen({1003, -2}), 0xFFFFFF, 0xBFFFBF);
  // 1003 moves from row 3 to row 1 with the refill and takes the click along, so the entries
  // allowed a moment ago are withdrawn without a new click.
  EXPECT_EQ(grid.GeklickteZeile(), 1);
  EXPECT_EQ(freigaben(), (std::vector<bool>{false, false, false, false}));
  grid.Leeren();
  // Row 0 is the hidden row, which leaves 0 free to mean that nothing is clicked.
  EXPECT_EQ(grid.GeklickteZeile(), 0);
}

TEST(StatusGrid, AWheelTurnFindsALostSelectionAndAMoveIsReported) {
  QTableWidget tabelle;
  tabelle.resize(300, 200);
  StatusGrid grid(&tabelle);
  int bewegt = 0;
  grid.Ueberfahren = [&] { ++bewegt; };
  grid.Fuellen(Zeilen({1001, 1002, -2}), 0xFFFFFF, 0xBFFFBF);
  tabelle.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabelle));
  // Drops the current cell to create the lost selection; the assertion after it makes sure the
  // wheel really starts from none.
  tabelle.setCurrentCell(-1, -1);
  ASSERT_LT(tabelle.currentRow(), 0);
  // An angle delta of -120 is one notch of a common wheel, turned down. The event lives on the
  // stack and can be sent twice, as sendEvent does not take ownership.
  QWheelEvent rad(QPointF(20, 20), tabelle.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(tabelle.viewport(), &rad);
  EXPECT_EQ(tabelle.currentRow(), 1);
  // A chosen row stays chosen.
  tabelle.setCurrentCell(2, 1);
  QApplication::sendEvent(tabelle.viewport(), &rad);
  EXPECT_EQ(tabelle.currentRow(), 2);
  // Two different targets make sure the pointer really changes place. How many move events arrive
  // is left open, so the count is only checked to be above zero.
  QTest::mouseMove(tabelle.viewport(), Mitte(tabelle, 1, 1));
  QTest::mouseMove(tabelle.viewport(), Mitte(tabelle, 2, 1));
  EXPECT_GT(bewegt, 0);
}

// The tests create widgets without setting up a QApplication themselves, which Qt requires first,
// so the run goes through the shared Qt test helper.
int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
