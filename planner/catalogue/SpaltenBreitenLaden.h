#pragma once
// The column widths of a catalogue grid that the operator stored for a view
// ([Anzeige] "Breite_<view>_<panel>_<column>"), taken when the main window
// shows the grid's panel: a stored 0 keeps the column's width.
#include <string_view>

#include "exchange/BenutzerEinstellungen.h"
#include "planner/catalogue/KatalogGrid.h"

namespace kavro::planner::catalogue {

// Applies the stored widths of panel ("PanelKatalogBlock" or
// "PanelKatalogDatei") in view ansicht to grid; true when one changed.
bool SpaltenBreitenLaden(KatalogGrid& grid, const exchange::BenutzerEinstellungen& ini, char ansicht,
                         std::string_view panel);

}  // namespace kavro::planner::catalogue
