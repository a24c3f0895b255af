#include "planner/catalogue/SpaltenBreitenLaden.h"

namespace kavro::planner::catalogue {

bool SpaltenBreitenLaden(KatalogGrid& grid, const exchange::BenutzerEinstellungen& ini, char ansicht,
                         std::string_view panel) {
  if (!ini.vorhanden()) return false;
  if (grid.ColWidths.size() < static_cast<std::size_t>(grid.ColCount()))
    grid.ColWidths.resize(static_cast<std::size_t>(grid.ColCount()), 0);
  bool geaendert = false;
  for (int c = 0; c < grid.ColCount(); ++c) {
    const std::int32_t breite = ini.SpaltenBreite(ansicht, panel, c);
    // A negative width would hide the column for good; only a real width counts.
    if (breite <= 0) continue;
    int& spalte = grid.ColWidths[static_cast<std::size_t>(c)];
    if (spalte != breite) geaendert = true;
    spalte = breite;
  }
  return geaendert;
}

}  // namespace kavro::planner::catalogue
