#pragma once
// The next main entry of a week plan after a day and time, over a plan list
// already read (the EPG and the week plan's day columns both ask it).
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavro::exchange {

// One plan entry as the lookups read it.
struct PlanTermin {
  std::int32_t ID = 0, BlockID = 0, Tag = 0, Zeit = 0, Farbe = 0, HauptBlockID = 0, SenderID = 0;
  bool Wiederholen = false;
};

// The first main entry (Farbe >= 0, HauptBlockID >= 0) of plan senderNr
// after (tag, start): the rest of that day, the six days after it, then
// that day up to the start (next week's occurrence). tag 0 takes the day
// from the date and leaves out the entries whose Farbe is that date. The
// list is ordered by day and time.
std::optional<PlanTermin> NaechsteBlockZeit(const std::vector<PlanTermin>& alle, std::int32_t tag, std::int32_t start,
                                            std::int32_t senderNr, std::chrono::local_days datum);

// yyyymmdd of a date.
std::int32_t DatumAlsZahl(std::chrono::local_days d);

}  // namespace kavro::exchange
