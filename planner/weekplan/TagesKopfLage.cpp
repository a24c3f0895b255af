/*
 * Shares the plan panel's width among the visible day columns and lays them out from left to
 * right, beginning with today.
 */
#include "planner/weekplan/TagesKopfLage.h"

#include <algorithm>

namespace kavro::planner::weekplan {

std::int32_t Spaltenbreite(std::int32_t panelBreite, std::int32_t zeitBreite, int sichtbareSpalten,
                           bool scrollbarSichtbar, std::int32_t scrollbarBreite) {
  // The separator and the scroll bar take their room before the columns share the rest.
  std::int32_t rest = panelBreite - zeitBreite - kStrichBreite - (scrollbarSichtbar ? scrollbarBreite : 0);
  // The division rounds down: 800 wide, 50 for the time column and 7 days leave 729 / 7 = 104
  // each, one pixel unused.
  std::int32_t b = std::max(1, rest / std::max(1, sichtbareSpalten));
  if (scrollbarSichtbar) b = std::max(1, b - 1);
  return b;
}

KopfLage KoepfeAnordnen(std::int32_t zeitBreite, std::int32_t spaltenbreite, const std::array<bool, 8>& sichtbar,
                        int heute) {
  KopfLage k;
  heute = std::clamp(heute, 0, 6);
  int sonntagste = -1;  // the visible weekday nearest to Sunday
  // The last hit wins, so with Sunday hidden the separator follows Saturday.
  for (int i = 0; i < 7; ++i)
    if (sichtbar[static_cast<std::size_t>(i)]) sonntagste = i;
  std::int32_t x = zeitBreite;
  for (int n = 0; n < 7; ++n) {
    const int i = (heute + n) % 7;
    if (!sichtbar[static_cast<std::size_t>(i)]) continue;
    k.Links[static_cast<std::size_t>(i)] = x;
    x += spaltenbreite;
    // With today Saturday and all days shown, the order is Saturday, Sunday, separator, Monday to
    // Friday, then column 8.
    if (i == sonntagste) {
      k.StrichLinks = x;
      x += kStrichBreite;
    }
  }
  if (sichtbar[7]) {
    k.Links[7] = x;
    x += spaltenbreite;
  }
  k.Rechts = x;
  return k;
}

bool KurzeTagesnamen(std::int32_t spaltenbreite, const std::array<std::int32_t, 7>& langeBreiten) {
  for (const std::int32_t breite : langeBreiten)
    if (breite + kNamensRand > spaltenbreite) return true;
  return false;
}

}  // namespace kavro::planner::weekplan
