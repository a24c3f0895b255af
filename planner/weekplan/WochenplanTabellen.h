#pragma once
// Reads the inputs of a week plan build from the open plan: the plan table
// with its blocks (names, colours, durations), the clocks, the four
// running-block records and the device's firmware levels; and the one week
// plan model of the program, whose window sets how it is shown.
#include <array>
#include <cstdint>
#include <functional>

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

// The week plan model of this process, reading the open plan's tables; the
// week plan shown is the main window's choice.
Wochenplan& WochenplanModell();

}  // namespace kavro::planner::weekplan
