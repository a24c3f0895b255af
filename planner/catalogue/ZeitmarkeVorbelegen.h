#pragma once
// What the time-mark dialog shows when the catalogue's block menu opens it
// for a block: one minute after the current minute, today (both by the clock
// the week plan's "today" follows), no placement, the block's length, the
// chosen player's default start, and repeating ticked for week plans above
// 20,000.
#include <cstdint>

#include "common/Records.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/Zeitmarke.h"

namespace kavro::planner::catalogue {

// The default start of a block placed anew on the chosen week plan's
// player (1 after clip end, 2 after block end, 0 at once); 0 when the plan
// is no player's or the device has no such player.
std::int32_t StartStandardDesPlayers(const Wochenplanwahl& wahl);

// Presets p for block blockID one minute after the minute of jetzt, on
// jetzt's weekday (1 Monday .. 7 Sunday). Day and minute come from this one
// reading: taken from two clocks (the PC's date, the device's time of day)
// a device clock a few hours behind turns a Sunday night into a start on
// Monday. A minute past the day's end starts the next day at 00:00.
void ZeitmarkeFuerBlock(Zeitmarke& p, std::int32_t blockID, const Wochenplanwahl& wahl, common::DatumZeit jetzt);

// The same at now as the week plan's "today" reads it: the device clock
// after a first connection, else the PC's (common::JetztAmGeraet).
void ZeitmarkeFuerBlock(Zeitmarke& p, std::int32_t blockID, const Wochenplanwahl& wahl);

}  // namespace kavro::planner::catalogue
