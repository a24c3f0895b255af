#pragma once
// "EPG bearbeiten" of the main window (menu entry and EPG picture): the
// block dialog on its EPG page for the block marked in the block catalogue,
// without the plan-entry panel, after the settings dialog refreshed its EPG
// and logo lists.
namespace kavro::planner::weekplan {

// False when the catalogue has no marked block heading (nothing opens).
bool menEPGbearbeitenClick();

}  // namespace kavro::planner::weekplan
