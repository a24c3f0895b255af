#pragma once
// What the transfer run and the file properties dialog ask of the catalogue
// window while they work: a block's heading and duration after an item
// joined it, an item's usage marks, a special folder refilled after a logo
// was sent, a sent logo's cached picture, and a refresh when the tables
// changed behind the catalogue's back. Also what the transfer window reads
// of the folders and blocks, and the grid rows the file properties dialog
// steps through, renames and retimes.
#include <cstdint>

class QTimer;

namespace kavro::exchange {
struct PlanDienste;
}

namespace kavro::planner::catalogue::ui {

class TBlockHinzufuegen;

// Fills the catalogue's members of the device operations' hooks with the
// window's routines. Several "changed" reports in a row refresh the grids
// once, on the next turn of the message loop; the returned timer (a child
// of the window) is the one that does it.
QTimer* LaufHakenEintragen(TBlockHinzufuegen& fenster, exchange::PlanDienste& dienste);

// Empties those members again (before the window goes).
void LaufHakenLoesen(exchange::PlanDienste& dienste);

}  // namespace kavro::planner::catalogue::ui
