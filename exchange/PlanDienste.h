#pragma once
// What the device operations need of the windows: hooks that the program
// wires at start-up (the main window, the catalogue, the settings dialog, the
// transfer window). A hook nobody wired logs "not wired: <name>" once and
// answers neutrally (see NichtVerdrahtet.h), so the operations run and are
// tested before their windows exist. Each part adds the hooks it calls.
#include <functional>
#include <string>

namespace kavro::exchange {

struct PlanDienste {
  // Filled by the settings dialog. The redundancy list of the device session
  // as [Redundanzgeraete] Liste of the device INI holds it: "12(1),13(0)".
  std::function<std::string()> RedundanzListeErstellen;
};

// The hooks of this process.
PlanDienste& Dienste();

}  // namespace kavro::exchange
