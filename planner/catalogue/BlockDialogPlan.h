#pragma once
// The block dialog's side of the week plan's day grids: stepping through
// the placements with "<<" and ">>", and handing a stored placement's start
// flags, audio track and repeat to the cells that show it.
#include <cstdint>
#include <optional>

#include "planner/TagesRaster.h"

namespace kavro::planner::catalogue {

// A position in the day grids: the weekday shown, the grid (weekday - 1,
// or 7 for today one week ahead) and the row.
struct RingStelle {
  std::int32_t Tag = 0;
  int Grid = 0;
  int Zeile = 0;
  friend bool operator==(const RingStelle&, const RingStelle&) = default;
};

// The grid holding today one week ahead.
inline constexpr int kRasterNaechsteWoche = 7;

// The next stop from stelle over the week as the plan shows it from now on:
// today's grid from its running row down, the following weekdays from row
// 1, grid 7 down to its last entry, and round to today's running row again
// (vor false walks it backwards). Today's own grid shows row 2 only when it
// is the running row and row 1 never; rows of no height and the fillers of
// grid 7 are passed over. heute: today's weekday 1..7. Nothing when the
// grids hold no stop at all.
std::optional<RingStelle> RingSchritt(TagesRaster& raster, std::int32_t heute, RingStelle stelle, bool vor);

// The block an empty plan cell shows: the autostart block of the cell's
// player (-1 .. -4 for players 1 to 4; -1 outside the players' plans).
std::int32_t AutoBlockFuerSender(std::int32_t senderID);

// What a stored placement's cells take.
struct PlatzierungsWerte {
  std::int32_t ID = 0;  // the plan entry
  bool NachClipende = false;
  bool NachBlockende = false;
  std::int32_t Wiederholen = 0;  // -1 repeats
  bool Audio = false;
  std::int32_t Audiokanal = 0;
};

// The helper-line objects of the placement take the values; when the
// helper line holds none, every day-grid cell whose main entry it is does
// (its own row the start flags too) and each changed grid is repainted.
void PlatzierungInRastern(TagesRaster& raster, const PlatzierungsWerte& w);

}  // namespace kavro::planner::catalogue
