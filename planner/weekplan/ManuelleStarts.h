#pragma once
// The manual starts of the plan in step with the device. A running manual
// start lives as plan entries with a negative Farbe (-yyyymmdd of its day)
// and a copy of its items under BlockID -(ID + 1). While the device reports
// the manual queue (script number 0xFFFF), the entry that runs now fills
// ManuellerBlock (and cuts AktuellerBlock's end, so that the status view
// does not wait for a block the manual start keeps from playing); once the
// device plays anything else, the entries and their skip dates are released.
// Entries of earlier days go at once either way.
#include <cstdint>
#include <optional>

#include "exchange/PlanZustand.h"

namespace kavro::planner::weekplan {

struct ManuelleStartsEingabe {
  std::int32_t Jetzt = 0;     // device time of day, frames
  std::int32_t Heute = 1;     // 1 Monday .. 7 Sunday
  std::int32_t SenderID = 0;  // the chosen week plan
  // The end of a catalogue manual start ([ManuellerBlockstart] Ende):
  // frames, negative = until the next plan entry, 0 = none noted.
  std::int32_t IniEnde = 0;
};

struct ManuelleStartsErgebnis {
  bool Gefunden = false;  // something runs or something was changed
  // Another manual start runs than before the call (or none any more): the
  // week grid must be built again.
  bool Gewechselt = false;
};

// The helper line's send publishes the manual start it is sending before
// the device runs it: its plan entry, audio number, start (frames) and day
// (yyyymmdd, kept as its weekday 1 Monday .. 7 Sunday; an unreadable date
// leaves the weekday unknown, 0, which the readers take as today), and
// the block it plays when known.
void ManuellerStartSetzen(exchange::PlanZustand& plan, std::int32_t id, std::int32_t audio, std::int32_t beginn,
                          std::int32_t datum, std::optional<std::int32_t> blockID = std::nullopt);

// Reads and writes the plan tables; fills plan.ManuellerBlock,
// plan.ManuellerBlockTag and may shorten plan.AktuellerBlock.Ende.
ManuelleStartsErgebnis ManuelleStartsAbgleichen(const ManuelleStartsEingabe& e, exchange::PlanZustand& plan);

}  // namespace kavro::planner::weekplan
