/*
 * Both switches write straight into the shared state, and only the plan-data one also touches the
 * plan's change flags.
 */
#include "planner/settings/Datenaustausch.h"

#include "common/GeaenderteTabellen.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "exchange/PlanZustand.h"

namespace kavro::planner::settings {

void VideotextDatenaustauschSetzen(bool an) { common::Zustand().oKavro.VideotextDatenaustausch = an; }

void SendeplanDatenaustauschSetzen(bool an) {
  common::Zustand().oKavro.Sendeplandatenaustausch = an;
  exchange::Plan().bDatenGeaendert = true;
  // Switching off leaves the table marks alone, though the plan already counts as changed.
  if (!an) return;
  for (const common::Tabelle t : common::AlleTabellen) common::XMLGeaendertSetzen(common::Schema(t).dataSetName);
}

}  // namespace kavro::planner::settings
