#pragma once
// Small table questions of the catalogue, each asked with typed filters.
#include <cstdint>
#include <string>

#include "common/DatenFilter.h"
#include "common/Tabellen.h"

namespace kavro::planner::catalogue {

// Rows of a table of the data form matching the filter; 0 when it is closed.
int ZeilenZaehlen(common::Tabelle tabelle, const common::Filter& filter);
// Plan entries of a block that count for the plan: not manual starts and not
// their copies (Farbe >= 0, HauptBlockID >= 0).
int PlanEintraege(std::int32_t blockID);
// A file number text as a number; 0 when it is none.
std::int32_t NummerAusText(const std::string& text);

}  // namespace kavro::planner::catalogue
