#pragma once
// Queueing blocks on the helper line (plan cells marked with Ctrl+H, or
// catalogue blocks): each block becomes a plan entry of no weekday (Tag -1)
// - the first queued one a main entry with the device's default block start
// and its audio setting, the later ones chained to it in queue order - an
// object of the line's display and a cell of the queue that sending the plan
// turns into a manual start. The play script is marked outdated with reason
// 1190 when it was not already.
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/PlanZustand.h"
#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

// One block to queue.
struct HilfslinienBlock {
  std::int32_t BlockID = 0;
  std::string Name;
  bool Audio = false;
  std::int32_t AudioNr = 0;
};

struct HilfslinienVorgaben {
  std::int32_t Heute = 1;          // weekday 1..7
  std::int32_t StartStandard = 0;  // [KavroDeck] BlockStartStandard: 1 after clip end, 2 after block end
  std::int32_t Farbe = 0xFFFF00;   // the helper-line colour
  std::int32_t Schriftfarbe = 0;
  std::int32_t Zoom = 1;
};

// Queues bloecke after what objekte and plan.Hilfslinie already hold; the
// number queued. A block whose entry could not be written is left out.
int BloeckeAnHilfsLinieInsert(const std::vector<HilfslinienBlock>& bloecke, const HilfslinienVorgaben& v,
                              std::vector<TabellenObjekt>& objekte, exchange::PlanZustand& plan);

// Drops every queued object and cell of a block and renumbers the rest;
// false when none was queued.
bool HilfslinieBlockEntfernen(std::int32_t blockID, std::vector<TabellenObjekt>& objekte,
                              exchange::PlanZustand& plan);

}  // namespace kavro::planner::weekplan
