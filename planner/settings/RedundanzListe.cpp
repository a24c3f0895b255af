/*
 * Builds the planner's redundancy text by handing the device list unchanged to the exchange
 * layer's formatter.
 */
#include "planner/settings/RedundanzListe.h"

#include "exchange/RedundanzRegeln.h"

namespace kavro::planner::settings {

std::string RedundanzListeErstellen(const common::PRedundanzGeraete& geraete) {
  return exchange::RedundanzListeText(geraete);
}

}  // namespace kavro::planner::settings
