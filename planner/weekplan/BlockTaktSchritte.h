#pragma once
// The block timer's steps after the clock, as decisions the window carries
// out: the local ends while no status poll follows the plan (the status view
// off, or a virtual device), the now marker of the time column, the shrink
// of today's grid as time passes, and the cell of the block that plays now.
#include <cstdint>
#include <vector>

#include "exchange/PlanZustand.h"
#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

// --- Local ends (no status poll follows the plan).
enum class LokalesEnde {
  Nichts,
  ManuellBeendet,  // the manual start's end has passed: its entry number is 0 now
  EintragBeginnt,  // an entry of today starts now: the playing block has ended
};
// ManuellBeendet and EintragBeginnt end the tick; the window redraws the
// days (and for EintragBeginnt renews today's current block).
LokalesEnde LokaleEnden(exchange::PlanZustand& plan, std::int32_t jetzt, bool eintragBeginntJetzt);

// --- The now marker: a filled triangle of groesse + 1 lines at the right
// edge of the time column, its tip at the pixel row of now.
struct MarkenLinie {
  int x1 = 0, x2 = 0, y = 0;
  friend bool operator==(const MarkenLinie&, const MarkenLinie&) = default;
};
std::vector<MarkenLinie> JetztMarke(int links, int breite, int zeile, int groesse);

// --- Today's grid: the filler above the running block (row 1) grows with
// the time, the running block's row (row 2) shrinks by as much; once the
// block after it has started without a status poll to say so, the grid is
// built again.
enum class HeuteGrid { Nichts, NeuAufbauen, Geschrumpft };
HeuteGrid HeuteGridNachfuehren(TagesGrid& heute, std::int32_t jetzt, std::int32_t zoom, bool ohneStatus);

// --- The highlighted cell: in today's grid, the cell of the entry that
// today's script runs now (its ID is the script number, its start the
// block's), no continuation cell. nullptr when there is none.
TabellenObjekt LaufendeZelle(const TagesGrid& heute, const common::TAktuellerBlock& aktuell);

}  // namespace kavro::planner::weekplan
