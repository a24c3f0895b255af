#pragma once
// The main window's routines whose work lies with the device operations
// (exchange/): ending the device session and the closing check of an open
// plan, the backup-folder check of the start. The program wires them at
// start-up; unwired, Trennen and the check do nothing and ProofAuftrag allows
// closing (all log "not wired: <name>" once).
#include <functional>

namespace kavro::planner::weekplan {

struct SendelisteAnbindung {
  // Ends the device session (TrennenPublic with the window's message label).
  std::function<void()> Trennen;
  // Before the program closes with a plan open: offers to send waiting file
  // jobs and runs the plan's closing send; false refuses closing. May throw:
  // the window reports that and refuses.
  std::function<bool()> ProofAuftrag;
  // The first show checks the backup folder (its own box on a problem; it
  // falls back to the program's "ztSave") before anything opens a plan or
  // the new-device dialog.
  std::function<void()> SicherungsOrdnerPruefen;
};

SendelisteAnbindung& Anbindung();

}  // namespace kavro::planner::weekplan
