/*
 * Picks the prompt wording by count; 0 takes the counted form too, giving "0 " and text 1321.
 */
#include "planner/settings/SicherungenLoeschen.h"

#include "common/texts/Sprache.h"

namespace kavro::planner::settings {

std::string SicherungenLoeschenText(std::int32_t anzahl) {
  if (anzahl == 1) return texts::GetTextSprache(1320);
  return std::to_string(anzahl) + " " + texts::GetTextSprache(1321);
}

}  // namespace kavro::planner::settings
