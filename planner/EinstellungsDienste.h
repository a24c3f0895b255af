#pragma once
// What the main window needs of the settings dialog.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <functional>
#include <string>

namespace kavro::planner {

struct EinstellungsDienste {
  // --- Start-up of the main window.
  // Ticks the language choice: 0 German ("Deutsch"), 1 English ("Englisch").
  std::function<void(int sprachIndex)> SpracheAnzeigen;
  // Places the first channel-picture settings box (a copy of the template
  // box) on the channel-picture page.
  std::function<void()> KanalbildBoxAnlegen;
};

// The hooks of this process.
EinstellungsDienste& Einstellungen();

}  // namespace kavro::planner
