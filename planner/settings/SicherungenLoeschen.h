#pragma once
// The text of the backup deletion prompt: text 1320 for one surplus folder,
// else the count, a blank and text 1321.
#include <cstdint>
#include <string>

namespace kavro::planner::settings {

std::string SicherungenLoeschenText(std::int32_t anzahl);

}  // namespace kavro::planner::settings
