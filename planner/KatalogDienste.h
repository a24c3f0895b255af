#pragma once
// What the main window and the settings dialog need of the catalogue (Katalog): its panels, refreshes and dialogs.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <functional>
#include <string>

namespace kavro::planner {

struct KatalogDienste {
};

// The hooks of this process.
KatalogDienste& Katalog();

}  // namespace kavro::planner
