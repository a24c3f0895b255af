#pragma once
// Saving the NIT page's table with the plan: "nit.xml" and "nit.csv" into the
// per-PC working folder (crash-safe), "nit.xml" to the device (no archive,
// or plan data exchange on) and a copy of both into the archive's "Data"
// folder when the device has an archive, the CSV to the device as "@nit_data.csv" with a
// reload of its NIT. A virtual device sends nothing. A table with a value
// its column refuses is neither written nor sent (NitTabelle::Pruefen).
#include <string>

#include "planner/settings/NitTabelle.h"

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::planner::settings {

// The error text for the caller to show ("" on success; the check's text for
// a refused table); a later failure replaces an earlier one. The NIT-changed
// flag is left to the caller.
void NITSpeichernSenden(const NitTabelle& tabelle, std::string& fehler, devicelink::LinkView* gauge = nullptr);

}  // namespace kavro::planner::settings
