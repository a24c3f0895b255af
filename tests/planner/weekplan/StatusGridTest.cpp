// The status panel's grid offscreen: the rows it shows, the hidden first and
// closing rows, the painted line cells and the click that keeps a row chosen.
#include "planner/weekplan/ui/StatusGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "common/texts/Sprache.h"
#include "support/QtTestAnwendung.h"

using namespace kavro::planner::weekplan;
using kavro::planner::weekplan::ui::StatusGrid;

namespace {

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

QPoint Mitte(QTableWidget& g, int zeile, int spalte) {
  return QPoint(g.columnViewportPosition(spalte) + g.columnWidth(spalte) / 2, g.rowViewportPosition(zeile) + 9);
}

}  // namespace

TEST(StatusGrid, ShowsTheRowsBelowAHiddenFirstRow) {
  QTableWidget tabelle;
  tabelle.resize(300, 200);
  StatusGrid grid(&tabelle);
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
  grid.Fuellen(Zeilen({1001, 1002, -2}), 0x0000FF, 0x00FF00);
  tabelle.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabelle));
  const QImage bild = tabelle.viewport()->grab().toImage();
  // Column 1 of row 2 carries the second colour, yet is drawn white; column 0 shows it.
  const int y = tabelle.rowViewportPosition(2) + 16;
  EXPECT_EQ(QColor(bild.pixel(tabelle.columnViewportPosition(1) + tabelle.columnWidth(1) - 3, y)), QColor(Qt::white));
  EXPECT_EQ(QColor(bild.pixel(tabelle.columnViewportPosition(0) + 15, y)), QColor(0, 0xFF, 0));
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
  QTest::mouseClick(tabelle.viewport(), Qt::LeftButton, {}, Mitte(tabelle, 4, 1));
  EXPECT_NE(grid.GeklickteNr(), -2);
  QTest::mouseClick(tabelle.viewport(), Qt::LeftButton, {}, Mitte(tabelle, 2, 1));
  EXPECT_EQ(grid.GeklickteNr(), 1002);
  // The next refill (the running item moved on) keeps 1002 chosen.
  grid.Fuellen(Zeilen({1002, 1003, -2}), 0xFFFFFF, 0xBFFFBF);
  EXPECT_EQ(tabelle.currentRow(), 1);
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
