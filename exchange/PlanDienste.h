#pragma once
// What the device operations need of the windows: hooks that the program
// wires at start-up (the main window, the catalogue, the settings dialog, the
// transfer window). A hook nobody wired logs "not wired: <name>" once and
// answers neutrally (see NichtVerdrahtet.h), so the operations run and are
// tested before their windows exist. Each part adds the hooks it calls.
#include <cstdint>
#include <functional>
#include <string>

namespace kavro::exchange {

struct PlanDienste {
  // Filled by the settings dialog. The redundancy list of the device session
  // as [Redundanzgeraete] Liste of the device INI holds it: "12(1),13(0)".
  std::function<std::string()> RedundanzListeErstellen;

  // Filled by the main window for the manual start from the helper line.
  // Redraws one day of the week plan (1 Monday .. 7 Sunday; 0 all seven).
  std::function<void(std::int32_t tag)> TagNeuZeichnen;
  // Refreshes the plan grid and the play status.
  std::function<void()> PlanUndStatusAktualisieren;
  // Publishes the manual start being sent: its plan entry, audio number,
  // start time (frames) and day (yyyymmdd); it is not running yet.
  std::function<void(std::int32_t id, std::int32_t audio, std::int32_t beginn, std::int32_t datum)>
      ManuellerStartSetzen;
  // A status text of the running operation.
  std::function<void(const std::string& text)> StatusTextSetzen;
};

// The hooks of this process.
PlanDienste& Dienste();

}  // namespace kavro::exchange
