#pragma once
// The one door onto the main window (TfSendeliste) for the catalogue, the settings dialog and the transfer window.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <cstdint>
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

  // --- The settings dialog's device tab.
  // Called by the settings dialog's device tab after the device list changed.
  // Refills the device choice from the device array, keeping the selection.
  std::function<void()> GeraeteListeAnzeigen;
  // Selects entry i of the device choice (an index into the device array;
  // -1 selects nothing) without opening that device's plan.
  std::function<void(int)> GeraeteAuswahlSetzen;
  // Switches between virtual and real device mode after the session's
  // virtual state changed.
  std::function<void()> VirtuellChange;
  // Enables or disables the plan menus.
  std::function<void(bool)> MenuesFreigeben;

  // --- The settings dialog's program settings page.
  // Repaints the week plan with its colours: lesen true reads them from the
  // per-PC settings first, false uses those in memory.
  std::function<void(bool lesen)> FarbenLaden;
  // The time mark's colour (0x00BBGGRR) and size in pixels.
  std::function<void(std::int32_t farbe, std::int32_t groesse)> MarkeEinstellen;
  // The helper line and its two block-position copies: colour and height.
  std::function<void(std::int32_t farbe, std::int32_t hoehe)> HilfslinieSetzen;
  // The depth of the plan's undo stack.
  std::function<void(std::int32_t anzahl)> UndoAnzahlSetzen;
  // The settings dialog closed while no plan is open: the session of the
  // current device starts afresh from the device list.
  std::function<void()> oKavroZuruecksetzen;
};

// The hooks of this process.
HauptfensterDienste& Hauptfenster();

}  // namespace kavro::planner
