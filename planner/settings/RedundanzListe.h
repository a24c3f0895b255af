#pragma once
// The redundancy list of the current master as the device INI keeps it in
// [Redundanzgeraete] Liste: each slave's number with "(1)" when it gets the
// master's data automatically, else "(0)", joined by ",".
#include <string>

#include "common/Records.h"

namespace kavro::planner::settings {

// "12(1),13(0)"; an empty list gives "".
std::string RedundanzListeErstellen(const common::PRedundanzGeraete& geraete);

}  // namespace kavro::planner::settings
