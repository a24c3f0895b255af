/*
 * Fills a Zeitmarke for placing a block anew, using one clock reading for both weekday and start.
 * The shorter overload supplies the device's current time and hands over to the other.
 */
#include "planner/catalogue/ZeitmarkeVorbelegen.h"

#include <chrono>

#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"

namespace kavro::planner::catalogue {

namespace {
// 60 seconds at 25 frames.
constexpr std::int32_t kEineMinute = 1500;
constexpr std::int32_t kWiederholendeWochenplaeneAb = 20000;
}  // namespace

std::int32_t StartStandardDesPlayers(const Wochenplanwahl& wahl) {
  const std::int32_t sender = wahl.Gewaehlt();
  const auto& player = common::Zustand().Player;
  // The chosen plan number doubles as the index into the player list, so numbers outside it must
  // be caught before the access.
  if (sender < 0 || static_cast<std::size_t>(sender) >= player.size()) return 0;
  return static_cast<std::int32_t>(player[static_cast<std::size_t>(sender)].BlockStart);
}

void ZeitmarkeFuerBlock(Zeitmarke& p, std::int32_t blockID, const Wochenplanwahl& wahl, common::DatumZeit jetzt) {
  using namespace std::chrono;
  const local_days heute = floor<days>(jetzt);
  const std::int32_t tag = static_cast<std::int32_t>(weekday{heute}.iso_encoding());
  // Seconds are dropped: 14:05:30 is minute 845, so 1,267,500 frames, and the start below becomes
  // 1,269,000, which is 14:06.
  const auto minute = static_cast<std::int32_t>(floor<minutes>(jetzt - heute).count()) * kEineMinute;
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

void ZeitmarkeFuerBlock(Zeitmarke& p, std::int32_t blockID, const Wochenplanwahl& wahl) {
  ZeitmarkeFuerBlock(p, blockID, wahl, common::JetztAmGeraet());
}

}  // namespace kavro::planner::catalogue
