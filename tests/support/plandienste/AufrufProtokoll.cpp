/*
 * Picks out one member's calls; the opening parenthesis in the prefix keeps "Lade" from matching
 * "LadeAlle()".
 */
#include "support/plandienste/AufrufProtokoll.h"

namespace kavro::test {

std::vector<std::string> AufrufProtokoll::von(std::string_view name) const {
  std::vector<std::string> treffer;
  const std::string kopf = std::string(name) + "(";
  for (const std::string& a : aufrufe) {
    if (a.compare(0, kopf.size(), kopf) == 0) treffer.push_back(a);
  }
  return treffer;
}

}  // namespace kavro::test
