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
};

// The hooks of this process.
HauptfensterDienste& Hauptfenster();

}  // namespace kavro::planner
