#pragma once
// Where the helper line's boxes stand in the day grids. The queued blocks
// are stacked in today's grid from the next full minute of the device clock
// downwards, one box per block, one pixel apart; the first starts now, each
// further one where the one before ends. A queue that runs past midnight
// goes on at the top of the following days' grids (up to a week) with the
// part of the last block left for that day; one ending exactly at midnight
// does not. The window frees and builds its boxes from this list every
// second.
#include <cstdint>
#include <string>
#include <vector>

#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

// One box of the helper line.
struct HilfslinienBox {
  std::size_t Objekt = 0;  // index into the queue
  std::int32_t Tag = 0;    // weekday of the grid it stands in (1..7)
  std::int32_t Oben = 0;   // pixels below the grid's first hour row (midnight)
  std::int32_t Hoehe = 0;  // pixels; 20 for a block without length
  std::int32_t Zeit = 0;   // start in frames of that day
  std::string Text;        // the grid cell's text
  bool Fortsetzung = false;  // a following day's part of the last block
};

inline constexpr std::int32_t kHilfslinieLeerHoehe = 20;

// The box height of a length: its pixels at the zoom, 20 when that is 0.
std::int32_t HilfslinienHoehe(std::int32_t frames, std::int32_t zoom);

// Lays the queue out at device time jetzt (frames since midnight) of
// weekday heute. Every object gets its start (Zeit), weekday (Tag), sort key
// and chained mark (all but the first); the boxes come back in queue order,
// the continuation boxes last. The objects' iDauerOriginal is their length.
std::vector<HilfslinienBox> HilfslinieLegen(std::vector<TabellenObjekt>& objekte, std::int32_t jetzt,
                                            std::int32_t heute, std::int32_t zoom);

}  // namespace kavro::planner::weekplan
