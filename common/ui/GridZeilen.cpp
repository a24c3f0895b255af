/*
 * Inserts and deletes rows of a QTableWidget by resizing it and copying rows cell by cell, and
 * resets its selection. Since rows are copied in place, each loop runs in the direction that reads
 * a source row before it is overwritten. A null grid is left alone.
 */
#include "common/ui/GridZeilen.h"

#include <QTableWidget>

namespace kavro::common {
namespace {

void zeileKopieren(QTableWidget* grid, int von, int nach) {
  for (int c = 0; c < grid->columnCount(); ++c) {
    const QTableWidgetItem* quelle = grid->item(von, c);
    // takeItem hands over ownership, so the old item is deleted here; an empty source leaves the
    // target empty.
    delete grid->takeItem(nach, c);
    if (quelle) grid->setItem(nach, c, quelle->clone());
  }
  grid->setRowHeight(nach, grid->rowHeight(von));
}

void zeileLeeren(QTableWidget* grid, int zeile) {
  for (int c = 0; c < grid->columnCount(); ++c) delete grid->takeItem(zeile, c);
}

bool istHilfslinie(const QTableWidget* grid) { return grid->objectName().contains("grdHilfslinie"); }

}  // namespace

void GridZeileEinfuegen(QTableWidget* grid, int index) {
  if (!grid) return;
  const int alteLetzte = grid->rowCount() - 1;
  grid->setRowCount(grid->rowCount() + 1);
  if (index < 1 || index > alteLetzte) return;
  // Bottom up: inserting at 1 into 4 rows copies 3 to 4, 2 to 3, 1 to 2 and 0 to 1.
  for (int i = grid->rowCount() - 1; i >= index; --i) zeileKopieren(grid, i - 1, i);
}

void GridZeilenEinfuegen(QTableWidget* grid, int index, int count) {
  if (!grid) return;
  if (count <= 0) count = 1;
  const int alteLetzte = grid->rowCount() - 1;
  grid->setRowCount(grid->rowCount() + count);
  if (index < 1 || index > alteLetzte) return;
  // With 4 rows, index 1 and count 2, row 3 goes to 5, 2 to 4 and 1 to 3.
  for (int i = grid->rowCount() - 1; i >= index + count; --i) zeileKopieren(grid, i - count, i);
}

void GridZeileLoeschen(QTableWidget* grid, int index) { GridZeilenLoeschen(grid, index, index); }

void GridZeilenLoeschen(QTableWidget* grid, int first, int last) {
  if (!grid) return;
  if (last == 0) last = first;
  if (last < first || first < 0 || first >= grid->rowCount()) return;
  if (last >= grid->rowCount()) last = grid->rowCount() - 1;
  const int anzahl = last - first + 1;
  // Top down: deleting rows 1 to 2 of 5 copies 3 to 1 and 4 to 2, then drops rows 3 and 4.
  for (int i = first; i + anzahl < grid->rowCount(); ++i) zeileKopieren(grid, i + anzahl, i);
  for (int i = grid->rowCount() - anzahl; i < grid->rowCount(); ++i) zeileLeeren(grid, i);
  grid->setRowCount(grid->rowCount() - anzahl);
}

void GridSelektionAufheben(QTableWidget* grid) {
  if (!grid || istHilfslinie(grid)) return;
  grid->clearSelection();
  // clearSelection leaves the current cell set; -1 unsets it.
  grid->setCurrentCell(-1, -1);
}

void GridSelektionZuruecksetzen(QTableWidget* grid, int fixedRows, int fixedCols) {
  if (!grid || istHilfslinie(grid)) return;
  grid->clearSelection();
  if (fixedRows < grid->rowCount() && fixedCols < grid->columnCount()) grid->setCurrentCell(fixedRows, fixedCols);
}

}  // namespace kavro::common
