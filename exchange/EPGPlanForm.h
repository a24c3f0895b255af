#pragma once
// The plan form of the EPG: the programme events of one week plan for the
// seven days from today, as the device's EPG needs them: every day covered
// from 00:00 on, open-ended entries running until the next entry (over
// several days when needed), fixed-length entries at their block's length
// rounded up to whole minutes, the gaps between them filled with the
// autostart block.
#include <chrono>
#include <cstdint>
#include <vector>

#include "exchange/EPGDatei.h"

namespace kavro::exchange {

// The events of plan number senderNr (EPGPlanSenderNr) from `heute` (whose
// weekday is heuteTag, 1 Monday .. 7 Sunday). Empty when the plan has no
// entry in use.
std::vector<EPGEreignis> EPGPlanEreignisse(std::int32_t senderNr, std::chrono::local_days heute,
                                           std::int32_t heuteTag);

// The three quoted texts of a block (EPGDaten); a negative BlockID names the
// autostart block of that player.
std::string EPGBlockTexte(std::int32_t blockID);
// The texts of the autostart block of player n (n above 10,000: player 1).
std::string EPGAutostartTexte(std::int32_t n);

}  // namespace kavro::exchange
