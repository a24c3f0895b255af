#pragma once
// Two commands of the catalogue's menus: "Zeitmarke setzen ..." on a block
// heading opens the time-mark dialog for the block, and "Kanalbilder
// aktualisieren" on marked teletext page items of either grid draws and
// sends their pictures again through the transfer window.
namespace kavro::planner::catalogue::ui {

class TBlockHinzufuegen;

// Chains the block menu's two entries into the window's command hooks (the
// block menu must exist: it owns the entries and their rules) and adds
// "Kanalbilder aktualisieren" to the file grid's menu.
void ZeitmarkeKanalbildBefehleAnlegen(TBlockHinzufuegen& f);

// "Zeitmarke setzen ..." on the block grid's current row (a heading): the
// dialog's answer, or 0 when the row is no heading.
int mnuBlockZeitmarkeClick(TBlockHinzufuegen& f);

}  // namespace kavro::planner::catalogue::ui
