#pragma once
// The colour of a block that runs on past midnight follows it into the
// days it continues on: the day grids are built one by one, so the cells
// that continue a block on the following days are coloured as the block,
// not as the block playing now or the manual start that the day before
// shows.
#include <cstdint>
#include <vector>

#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

// When the last cell of weekday tag's grid (1 Monday .. 7 Sunday) runs on
// past midnight and has a colour of its own, the first cell of each
// following day grid that shows the same plan entry takes that colour and
// text colour; after Sunday comes Monday, the grid one week ahead is never
// visited, and the first day whose first cell shows another entry ends the
// walk. Returns the indices (into grids) of the grids that changed.
std::vector<int> TagesgridFarbeUebernehmen(AGrids& grids, std::int32_t tag);

}  // namespace kavro::planner::weekplan
