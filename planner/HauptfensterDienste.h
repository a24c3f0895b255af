#pragma once
// The one door onto the main window (TfSendeliste) for the catalogue, the settings dialog and the transfer window.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <functional>
#include <string>

namespace kavro::planner {

struct HauptfensterDienste {
  // Called by the settings dialog's device tab after the device list changed.
  // Refills the device choice from the device array, keeping the selection.
  std::function<void()> GeraeteListeAnzeigen;
  // Selects entry i of the device choice (an index into the device array;
  // -1 selects nothing) without opening that device's plan.
  std::function<void(int)> GeraeteAuswahlSetzen;
  // The device choice's change handler: makes the chosen device current and
  // opens its plan.
  std::function<void()> cmbKundenNrChange;
  // Switches between virtual and real device mode after the session's
  // virtual state changed.
  std::function<void()> VirtuellChange;
  // Enables or disables the plan menus.
  std::function<void(bool)> MenuesFreigeben;
};

// The hooks of this process.
HauptfensterDienste& Hauptfenster();

}  // namespace kavro::planner
