/*
 * Places the boxes in one pass, each from the position of the one before it, and tracks the lowest
 * edge for the height the parent needs.
 */
#include "planner/weekplan/Gruppenboxen.h"

#include <algorithm>

namespace kavro::planner::weekplan {

BoxenLage GruppenboxenAnordnen(const std::vector<BoxMass>& boxen, int elternBreite) {
  BoxenLage lage;
  int unten = 0;
  for (std::size_t i = 0; i < boxen.size(); ++i) {
    const BoxMass& b = boxen[i];
    int rechts = 0;
    for (int r : b.kinderRechts) rechts = std::max(rechts, r);
    Rechteck r{0, 0, rechts + 10, b.hoehe};
    if (i > 0) {
      const Rechteck& vorher = lage.platz.back();
      r.x = vorher.rechts() + 5;
      r.y = vorher.y;
      // A box ending exactly at elternBreite stays in its line; the first box is not tested.
      if (r.rechts() > elternBreite) {
        r.x = 5;
        r.y = vorher.unten() + 5;
      }
    }
    lage.platz.push_back(r);
    unten = std::max(unten, r.unten());
  }
  lage.benoetigteHoehe = boxen.empty() ? 0 : unten + 5;
  return lage;
}

}  // namespace kavro::planner::weekplan
