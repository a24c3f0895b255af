#pragma once
// The external channels of the open device for the main window's week-plan
// choice: read from the same state words and firmware thresholds that the
// send-plan page's encoder grid shows, so the two never disagree.
#include "planner/EinstellungsDienste.h"
#include "planner/settings/SendeplanTabellen.h"

namespace kavro::planner::settings {

// Offered when the device's firmware brings external channels (or the device
// is virtual) and it is not a single-cluster controller of kind 12. The
// modes come from the state words only when the firmware reports them;
// otherwise every channel reads mode 0 (takes no part).
ExterneKanalLage ExterneKanaeleLesen(const SendeplanLage& l);

}  // namespace kavro::planner::settings
