#pragma once
// The standard picture chooser's decisions: which pictures of the device
// memory may serve as a player's standard picture, what the rows show, and
// taking a choice over. Also the device memory list as plain text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::settings {

// Identifiers from here on are imported content, logos and special items.
inline constexpr std::int32_t kErsteFremdeNr = 8000;
// Up to the large-picture firmware threshold a standard picture must be a
// still of at most this many kilobytes.
inline constexpr std::int32_t kKleinesStandardbildKB = 130;

// The operator's own pictures (identifier below 8000) that pass the firmware
// rule (grossErlaubt: every entry, else stills of at most 130 KB) and, with a
// player type, suit it; sorted by number.
common::PDatenArray StandardbildKandidaten(const common::PDatenArray& speicher, bool grossErlaubt,
                                           std::optional<common::TPlayerTyp> playerTyp);
// The current device's firmware is above its large-standard-picture threshold.
bool GrossesStandardbildErlaubt();

// The size column: kilobytes / 1000 as a decimal number and " MB".
std::string GroesseInMB(std::int32_t kilobytes);
// The settings dialog's standard picture field: identifier, blank and the
// name in double quotes; "0" when nothing is chosen.
std::string StandardbildFeldText(std::int32_t id, const std::string& name);

// Takes the choice over for the player (1-based): its standard picture, and
// the pending-change note 1675 + id + 1676 unless a note is already pending.
void StandardbildUebernehmen(std::int32_t playerNr, std::int32_t id);

// The device memory list sorted by picture number, one "nr name" line each.
std::string GeraeteSpeicherListeText(common::PDatenArray& liste);

}  // namespace kavro::planner::settings
