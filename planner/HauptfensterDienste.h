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
  // --- Start-up and shutdown of the main window.
  // The language switch of the settings dialog's language choice: offset 0
  // German, 10000 English; re-captions every window.
  std::function<void(int offset)> SprachEinstellung;
  // Runs the device choice again (new-device dialog, settings dialog after
  // saving a device): opens the plan of the chosen device.
  std::function<void()> cmbKundenNrChange;
  // A progress text in the main window's message strip.
  std::function<void(const std::string& text)> StatusMessage;
};

// The hooks of this process.
HauptfensterDienste& Hauptfenster();

}  // namespace kavro::planner
