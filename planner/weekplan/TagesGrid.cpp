/*
 * Turns the row heights of a day grid into pixel positions; the total height is the top of the row
 * past the last.
 */
#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

std::int32_t TagesGrid::ZeilenOben(std::size_t i) const {
  std::int32_t y = 0;
  for (std::size_t k = 0; k < i && k < Zeilen.size(); ++k) y += Belegt(Zeilen[k].Hoehe);
  return y;
}

std::int32_t TagesGrid::GesamtHoehe() const { return ZeilenOben(Zeilen.size()); }

void TagesGrid::Leeren() { Zeilen.clear(); }

}  // namespace kavro::planner::weekplan
