#pragma once
// EPG editing from the main window: the block dialog on its EPG page.
// "EPG bearbeiten" (menu entry and EPG picture) opens it for the block
// marked in the block catalogue (none marked: its first block heading),
// without the plan-entry panel, after the settings dialog refreshed its EPG
// and logo lists; the plan's block menu item "EPG" opens it for the plan
// entry the menu was opened on, with the plan-entry panel.
#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

// False when the block catalogue holds no block heading (nothing opens).
bool menEPGbearbeitenClick();

// False without a cell object, or on a row that is no plan block (top row,
// filler): nothing opens. The block menu of the plan calls it with the cell
// it was opened on.
bool popEPGbearbeitenClick(const TTabellenObject* objekt);

}  // namespace kavro::planner::weekplan
