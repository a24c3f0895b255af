#pragma once
// Which weekdays the plan shows: the ticks of the weekday menu and the
// visibility of the eight day columns (columns 1..7 are Monday..Sunday,
// column 8 is today's weekday a week ahead). "Nur Heute anzeigen" and
// "Ganze Woche anzeigen" are sequences of single weekday switches.
#include <array>
#include <cstdint>
#include <vector>

namespace kavro::planner::weekplan {

class WochentagAnsicht {
 public:
  // Shows or hides weekday i (0 Monday .. 6 Sunday) with its header and
  // menu tick. When i is today's weekday and ohneSpalte8 is false, column 8
  // follows. A shown weekday is noted for an in-place rebuild.
  void TagSichtbar(int i, bool sichtbar, bool ohneSpalte8, int heute);
  // "Ganze Woche anzeigen": today's weekday with column 8 first, then every
  // weekday not yet ticked.
  void GanzeWoche(int heute);
  // "Nur Heute anzeigen": column 8 and every other weekday hidden, today's
  // weekday shown (without column 8).
  void NurHeute(int heute);

  bool Tick(int i) const { return i >= 0 && i < 7 && ticks_[static_cast<std::size_t>(i)]; }
  // Column 1..8 shown.
  bool Spalte(int spalte) const { return spalte >= 1 && spalte <= 8 && spalten_[static_cast<std::size_t>(spalte - 1)]; }
  int SichtbareSpalten() const;
  // The ticks as the week model reads them (index weekday - 1).
  std::array<bool, 7> Ticks() const { return ticks_; }
  // Columns (1..7) to rebuild because they were shown, in order; emptied by the call.
  std::vector<int> NeuZuBauen();

 private:
  std::array<bool, 7> ticks_{true, true, true, true, true, true, true};
  std::array<bool, 8> spalten_{true, true, true, true, true, true, true, true};
  std::vector<int> bauen_;
};

// The menu entry of a weekday index: 0 (Monday) .. 6 (Sunday); any other
// index gives Monday's.
int AMenue(int index);

}  // namespace kavro::planner::weekplan
