#pragma once
// Row operations on the string grids of the windows: the texts, the cell
// objects (item data) and the row heights of a row move together. Rows are
// copied downwards or upwards the way the grids always did it, so an
// inserted row shows its old (or the upper) content until the caller fills it.
class QTableWidget;

namespace kavro::common {

// Adds a row at the end and copies every row from index on one down; row
// index then shows the content of row index - 1. Nothing moves when index is
// beyond the last row.
void GridZeileEinfuegen(QTableWidget* grid, int index);
// Adds count rows (0 counts as 1) and moves the rows from index on down by
// count; rows index .. index + count - 1 keep their content.
void GridZeilenEinfuegen(QTableWidget* grid, int index, int count);
// Moves the rows below index one up and removes the last row.
void GridZeileLoeschen(QTableWidget* grid, int index);
// Deletes rows first .. last (last 0 means first); nothing when last < first.
void GridZeilenLoeschen(QTableWidget* grid, int first, int last);
// No selection, unless the grid's name contains "grdHilfslinie".
void GridSelektionAufheben(QTableWidget* grid);
// Selects the first cell after the fixed rows and columns, unless the grid's
// name contains "grdHilfslinie".
void GridSelektionZuruecksetzen(QTableWidget* grid, int fixedRows = 0, int fixedCols = 0);

}  // namespace kavro::common
