/*
 * Builds the main window's caption from numbered texts, which the caller's function looks up anew
 * at each call.
 */
#include "planner/weekplan/Fenstertitel.h"

namespace kavro::planner::weekplan {

std::string VerbindenTitel(bool schreibschutz, const std::function<std::string(int)>& text) {
  std::string titel = text(343);
  if (schreibschutz) titel += " " + text(1331);
  return titel;
}

std::string SprachTitel(const TitelLage& lage, const std::function<std::string(int)>& text) {
  // A non-master with an empty redundancy list falls through to the ordinary caption, so the
  // number is read only when present.
  if (!lage.Master && lage.ersterRedundanzNr)
    return text(343) + text(1598) + text(464) + " " + std::to_string(*lage.ersterRedundanzNr) + text(1599);
  std::string titel = text(343);
  if (lage.Wiederherstellung) titel += " " + text(480);
  if (lage.Schreibschutz) titel += " " + text(1331);
  return titel;
}

}  // namespace kavro::planner::weekplan
