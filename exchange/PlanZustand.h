#pragma once
// State of the open plan that every room of the planning program reads and
// sets: window flags, pending changes, the players of the plan, the running
// blocks. Plain data; the main window fills it, the device operations read
// it. Each part of the program adds the members it shares, under a comment
// that says who writes them.
#include <string>

namespace kavro::exchange {

struct PlanZustand {
  // Set by the main window while a device's plan is open; the settings dialog
  // reads it (a saved device then updates the open session, and the open
  // device cannot be deleted).
  bool PlanOffen = false;

  // Starts clean (tests, and a new plan).
  void reset() { *this = PlanZustand{}; }
};

// The one plan state of this process.
PlanZustand& Plan();

}  // namespace kavro::exchange
