#pragma once
// The catalogue menus' commands on how content shows on air: hiding logos,
// leaving an item out of the reconciliation, and the block dialog on a
// block's properties or EPG page. Added to the grids' menus of the window.
#include <cstdint>

#include "planner/Fensterfabrik.h"

namespace kavro::planner::catalogue::ui {

class TBlockHinzufuegen;

// Adds the entries to popBlock and popGrafik and connects them.
void AnzeigeBefehleAnlegen(TBlockHinzufuegen& fenster);

// The block dialog on block blockID from the catalogue: its properties page,
// or its EPG page (epg). bAusEinstellungen: opened from the settings
// dialog's EPG list (no browsing, properties page disabled).
void BlockDialogZeigen(TBlockHinzufuegen& fenster, std::int32_t blockID, bool epg, bool ausEinstellungen = false);

// Registers the block dialog, the time-mark dialog and the warning box for
// the week plan's callers; they open over the catalogue window's window.
void PlanDialogeEintragen(Fensterfabrik& fabrik, TBlockHinzufuegen& fenster);

}  // namespace kavro::planner::catalogue::ui
