#pragma once
// The main window's calls that the week plan model answers, given to the
// other rooms through HauptfensterDienste: noting and rebuilding days, the
// selection and helper line, the plan entries of the playing and current
// block, and the day grids for resizing cells in place; and the transfer
// run's hooks (exchange/PlanDienste.h) for redrawing days and moving today's
// cells after a replaced clip.
#include "planner/weekplan/Wochenplan.h"

namespace kavro::planner::weekplan {

// Wires the hooks to model m (which must outlive them).
void WochenplanDiensteVerdrahten(Wochenplan& m);

}  // namespace kavro::planner::weekplan
