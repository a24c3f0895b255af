#pragma once
// What the device operations need of the windows: hooks that the program
// wires at start-up (the main window, the catalogue, the settings dialog, the
// transfer window). A hook nobody wired logs "not wired: <name>" once and
// answers neutrally (see NichtVerdrahtet.h), so the operations run and are
// tested before their windows exist. Each part adds the hooks it calls.
#include <functional>

namespace kavro::exchange {

struct PlanDienste {
};

// The hooks of this process.
PlanDienste& Dienste();

}  // namespace kavro::exchange
