#include "planner/settings/RedundanzListe.h"

namespace kavro::planner::settings {

std::string RedundanzListeErstellen(const common::PRedundanzGeraete& geraete) {
  std::string liste;
  for (const common::RRedundanzGeraete& g : geraete) {
    if (!liste.empty()) liste += ",";
    liste += g.Nr + (g.AutoSenden ? "(1)" : "(0)");
  }
  return liste;
}

}  // namespace kavro::planner::settings
