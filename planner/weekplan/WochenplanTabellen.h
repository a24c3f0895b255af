#pragma once
// Reads the inputs of a week plan build from the open plan: the plan table
// with its blocks (names, colours, durations), the clocks, the four
// running-block records and the device's firmware levels; and the one week
// plan model of the program, whose window sets how it is shown.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/DataSet.h"
#include "planner/weekplan/Wochenplan.h"
#include "planner/weekplan/WochenplanEingaben.h"

namespace kavro::planner::weekplan {

// How the window shows the plan; the window keeps it up to date.
struct WochenplanAnsicht {
  std::int32_t Zoom = 1;
  WochenplanFarben Farben;
  std::array<bool, 7> TagSichtbar{true, true, true, true, true, true, true};
  bool SendeplanAngezeigt = true;  // view menu "Sendeplan"
  bool SendestatusAngezeigt = false;
  bool LaufenderBlockGeloescht = false;  // set by the play-status poll
  // After every build (neu: the grids were made anew): the window repaints.
  std::function<void(bool neu)> Gebaut;
};
WochenplanAnsicht& Ansicht();

// The inputs of a build for week plan senderID.
WochenplanEingaben WochenplanEingabenLesen(std::int32_t senderID, const WochenplanAnsicht& ansicht);
// The same in two parts: everything but the plan's entries and blocks
// (clock, records, view, texts), and those read into e for e.SenderID.
WochenplanEingaben WochenplanLageLesen(std::int32_t senderID, const WochenplanAnsicht& ansicht);
void WochenplanPlanLesen(WochenplanEingaben& e);
// The change stamps of the tables the entries and blocks come from.
std::vector<std::uint64_t> WochenplanTabellenStand();

// Reads the entries and blocks again after a change: e holds what it read
// last time (or nothing), and only the plan rows written since are read
// again, the blocks only when their tables or the set of placed blocks
// changed. Anything it cannot follow (another table, a deleted or moved
// row) reads everything. The result equals WochenplanPlanLesen's.
class WochenplanLeser {
 public:
  void Lesen(WochenplanEingaben& e);

 private:
  const common::DataSet* tabelle_ = nullptr;
  std::string index_;
  std::uint64_t stand_ = 0;
  std::vector<std::int32_t> ids_;  // ID of each entry read, in view order
  std::set<std::int32_t> bloecke_;
  std::vector<std::uint64_t> blockStand_;
};

// The week plan model of this process, reading the open plan's tables; the
// week plan shown is the main window's choice.
Wochenplan& WochenplanModell();

}  // namespace kavro::planner::weekplan
