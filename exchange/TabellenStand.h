#pragma once
// The rows of the plan tables as the device holds them, as far as this
// session knows: taken when a plan has been opened and after each send the
// device took. A table marked changed whose rows are still these holds
// nothing the device lacks (a post that wrote the values it had, rows the
// opening makes anew each time): a close or a look that changed nothing
// then writes nothing. What the opening found due carries its own reason
// (PlanZustand::SendenNoetig).
#include <string>
#include <vector>

namespace kavro::exchange {

// Keeps the rows of every table of the data form as they are now.
void TabellenStandMerken();
// No rows kept (no plan open).
void TabellenStandVergessen();
// The marked tables (their data set names) whose rows differ from those
// kept; every marked table while none are kept.
std::vector<std::string> AbweichendeTabellen();

}  // namespace kavro::exchange
