#include "planner/catalogue/ZeitmarkeVorbelegen.h"

#include "common/Records.h"
#include "common/cDaten.h"

namespace kavro::planner::catalogue {

namespace {
constexpr std::int32_t kEineMinute = 1500;
constexpr std::int32_t kWiederholendeWochenplaeneAb = 20000;
}  // namespace

std::int32_t StartStandardDesPlayers(const Wochenplanwahl& wahl) {
  const std::int32_t sender = wahl.Gewaehlt();
  const auto& player = common::Zustand().Player;
  if (sender < 0 || static_cast<std::size_t>(sender) >= player.size()) return 0;
  return static_cast<std::int32_t>(player[static_cast<std::size_t>(sender)].BlockStart);
}

void ZeitmarkeFuerBlock(Zeitmarke& p, std::int32_t blockID, const Wochenplanwahl& wahl, std::int32_t minute,
                        std::int32_t tag) {
  p.iBlockZeitID = 0;
  p.iBlockID = blockID;
  p.iZeit = minute + kEineMinute;
  p.iTag = tag;
  // 23:59 plus one minute is the next day's first minute, not a start the
  // plan cannot hold.
  if (p.iZeit >= TagesendeFrames) {
    p.iZeit -= TagesendeFrames;
    p.iTag = tag % 7 + 1;
  }
  common::cDatenBlock zeilen;
  p.iDauer = zeilen.DauerErmittelnBlockID(blockID);
  p.iStartStandard = StartStandardDesPlayers(wahl);
  p.bWiederholen = wahl.Gewaehlt() > kWiederholendeWochenplaeneAb;
}

}  // namespace kavro::planner::catalogue
