#pragma once
// The dialogs one room opens for another: each room registers its dialogs here at start-up, and a caller opens them without including the other room's headers.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <functional>
#include <string>

namespace kavro::planner {

struct Fensterfabrik {
  // --- Device choice with an empty device list.
  // The new-device dialog (TGeraetNeu), modal.
  std::function<void()> GeraetNeu;
};

// The hooks of this process.
Fensterfabrik& Fenster();

}  // namespace kavro::planner
