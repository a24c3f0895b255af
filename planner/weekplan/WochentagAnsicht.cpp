/*
 * Keeps menu ticks, column visibility and the list of columns awaiting a rebuild in step through
 * one weekday switch, which both menu commands call in sequence; NeuZuBauen hands the list over
 * and empties it.
 */
#include "planner/weekplan/WochentagAnsicht.h"

#include <algorithm>

namespace kavro::planner::weekplan {

void WochentagAnsicht::TagSichtbar(int i, bool sichtbar, bool ohneSpalte8, int heute) {
  if (i < 0 || i > 6) return;
  const auto k = static_cast<std::size_t>(i);
  spalten_[k] = sichtbar;
  if (i == heute && !ohneSpalte8) spalten_[7] = sichtbar;
  ticks_[k] = sichtbar;
  if (sichtbar && std::find(bauen_.begin(), bauen_.end(), i + 1) == bauen_.end()) bauen_.push_back(i + 1);
}

void WochentagAnsicht::GanzeWoche(int heute) {
  // Today is ticked by this call, so the loop skips it and column 8 is switched just once.
  TagSichtbar(heute, true, false, heute);
  for (int i = 0; i < 7; ++i)
    if (!Tick(i)) TagSichtbar(i, true, true, heute);
}

void WochentagAnsicht::NurHeute(int heute) {
  spalten_[7] = false;
  for (int i = 0; i < 7; ++i)
    if (i != heute && Tick(i)) TagSichtbar(i, false, true, heute);
  // Passing true for ohneSpalte8 keeps column 8, hidden above, from coming back.
  TagSichtbar(heute, true, true, heute);
}

int WochentagAnsicht::SichtbareSpalten() const {
  return static_cast<int>(std::count(spalten_.begin(), spalten_.end(), true));
}

std::vector<int> WochentagAnsicht::NeuZuBauen() {
  std::vector<int> r;
  r.swap(bauen_);
  return r;
}

int AMenue(int index) { return index >= 0 && index <= 6 ? index : 0; }

}  // namespace kavro::planner::weekplan
