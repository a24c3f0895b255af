#pragma once
// What the main window needs of the transfer window (TDateienTabelle).
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <functional>
#include <string>

namespace kavro::planner {

struct TransferDienste {
  // --- Start-up and shutdown of the main window.
  // Start state: replacing files unticked, the settings panel open as
  // [DateienHinzufuegen] EinstellungenVisible says.
  std::function<void()> StartVorbereiten;
  // Writes [DateienHinzufuegen] Top, Left, Width, Height, EinstellungenVisible.
  std::function<void()> EinstellungenSichern;
};

// The hooks of this process.
TransferDienste& Transfer();

}  // namespace kavro::planner
