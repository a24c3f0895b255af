#pragma once
// The catalogue menus' commands on how content shows on air: hiding logos,
// leaving an item out of the reconciliation, and the block dialog on a
// block's properties or EPG page. Added to the grids' menus of the window.
#include <cstdint>

namespace kavro::planner::catalogue::ui {

class TBlockHinzufuegen;

// Adds the entries to popBlock and popGrafik and connects them.
void AnzeigeBefehleAnlegen(TBlockHinzufuegen& fenster);

// The block dialog on block blockID from the catalogue: its properties page,
// or its EPG page (epg). bAusEinstellungen: opened from the settings
// dialog's EPG list (no browsing, properties page disabled).
void BlockDialogZeigen(TBlockHinzufuegen& fenster, std::int32_t blockID, bool epg, bool ausEinstellungen = false);

}  // namespace kavro::planner::catalogue::ui
