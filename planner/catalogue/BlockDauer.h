#pragma once
// A block's new duration carried into the day grids and the helper line in
// place: the cells of the block take the duration, are cut where the next
// shown block starts, and the chained rows under them follow one another.
#include <array>
#include <cstdint>
#include <functional>

#include "planner/TagesRaster.h"

namespace kavro::planner::catalogue {

struct BlockDauerAuftrag {
  std::int32_t BlockID = 0;
  std::int32_t Dauer = 0;        // frames at 25/s, -1 endless
  std::array<bool, 8> Tage{};    // [1..7]: the block stands on that weekday
};

// Resizes the cells; tagMerken(tag, senderID) notes a day for rebuild. Stops
// at the first cell of the block that shows the duration already.
void BlockDauerInRastern(TagesRaster& raster, const BlockDauerAuftrag& auftrag,
                         const std::function<void(std::int32_t tag, std::int32_t senderID)>& tagMerken);

}  // namespace kavro::planner::catalogue
