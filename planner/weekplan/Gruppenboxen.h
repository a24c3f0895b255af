#pragma once
// The flow layout of a row of settings group boxes inside their parent: each
// box as wide as its widest child caption needs, placed left to right 5
// pixels apart, a new line when a box would pass the parent's right edge.
#include <vector>

#include "planner/weekplan/PanelAnordnung.h"

namespace kavro::planner::weekplan {

struct BoxMass {
  int hoehe = 0;
  // Right edges of the box's visible children after their captions were
  // measured (left + caption width + 10 for a button, + 20 for a check box).
  std::vector<int> kinderRechts;
};

struct BoxenLage {
  std::vector<Rechteck> platz;
  int benoetigteHoehe = 0;  // the bottom of the lowest box + 5
};

BoxenLage GruppenboxenAnordnen(const std::vector<BoxMass>& boxen, int elternBreite);

}  // namespace kavro::planner::weekplan
