#pragma once
// The reset of the plan session when a plan is opened or closed: the
// running-block records, the editing lists, the device's lists, the day
// grids, the pending-change flags, the plan's working folder and the undo
// stack. The parts that live in other windows (catalogue, transfer window,
// settings dialog, the main window's controls) run through the given hooks.
#include <filesystem>
#include <functional>

#include "planner/weekplan/PlanBearbeitung.h"

namespace kavro::planner::weekplan {

struct ZuruecksetzenSchritte {
  // The main window's controls: hover panel hidden, play-status grid and
  // clip labels cleared, "Kataloge" unticked, week-plan choice emptied and
  // player buttons hidden, the listed windows hidden.
  std::function<void()> Fenster;
  // The catalogue's open/closed lists and grids, the play-list window's grid.
  std::function<void()> Katalog;
  // The transfer window cancels its work and drops its objects.
  std::function<void()> Transfer;
  // The settings dialog's standard picture and network table fields.
  std::function<void()> Einstellungen;
  // The helper line's boxes hidden and freed.
  std::function<void()> Hilfslinie;
};

// SEndeListezuruecksetzen: runs the steps in order. The working folder
// (the data folder's user folder of the plan) is deleted with DelDir, which
// refuses anything outside the program's roots; its parent goes when it is
// left empty. False when a step failed (the error box was shown).
bool SEndeListezuruecksetzen(PlanBearbeitung& b, const ZuruecksetzenSchritte& s,
                             const std::filesystem::path& arbeitsordner);

}  // namespace kavro::planner::weekplan
