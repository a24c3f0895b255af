#pragma once
// The shell sort that the device and item lists use: the gap starts at
// high div 2 (1 when high is below 2) and is halved until 0; in each pass an
// element moves back by the gap while it stands in the wrong order against
// the element one gap earlier. Its order of equal keys is part of what the
// lists show, so every list sorts with this one.
#include <cstddef>
#include <utility>
#include <vector>

namespace kavro::common {

// falschHerum(a, b): true when a, standing before b, must go behind it.
template <class T, class Vergleich>
void ShellSortieren(std::vector<T>& liste, Vergleich falschHerum) {
  if (liste.size() < 2) return;
  const std::size_t hoch = liste.size() - 1;
  for (std::size_t abstand = hoch < 2 ? 1 : hoch / 2; abstand > 0; abstand /= 2) {
    for (std::size_t i = abstand; i <= hoch; ++i) {
      for (std::size_t j = i; j >= abstand && falschHerum(liste[j - abstand], liste[j]); j -= abstand) {
        std::swap(liste[j - abstand], liste[j]);
      }
    }
  }
}

}  // namespace kavro::common
