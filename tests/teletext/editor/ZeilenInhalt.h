#pragma once
// The typed text of a page row, for checking where typed or pasted text went.
#include <string>

#include "teletext/TafelZelle.h"

namespace kavro::teletext::test {

// The content cells of buffer row `zeile` up to its end: generated cells
// (codes, fillers, row-end cells) and the row-end mark are left out.
inline std::string ZeilenInhalt(const TafelZellen& zellen, int zeile) {
  std::string s;
  for (int c = 0; c < kSpalten; ++c) {
    const TafelZelle& z = zellen[static_cast<std::size_t>(zeile * kSpalten + c)];
    if (!(z.Attr & attr::Layout) && z.Zeichen != kZeichenZeilenende) s += static_cast<char>(z.Zeichen);
  }
  return s;
}

}  // namespace kavro::teletext::test
