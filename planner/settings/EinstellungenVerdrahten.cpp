#include "planner/settings/EinstellungenVerdrahten.h"

#include "common/Records.h"
#include "exchange/PlanDienste.h"
#include "planner/settings/RedundanzListe.h"

namespace kavro::planner::settings {

void EinstellungenVerdrahten() {
  exchange::Dienste().RedundanzListeErstellen = [] {
    return RedundanzListeErstellen(common::Zustand().RedundanzGeraete);
  };
}

}  // namespace kavro::planner::settings
