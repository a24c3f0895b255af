#pragma once
// State of the open plan that every room of the planning program reads and
// sets: window flags, pending changes, the players of the plan, the running
// blocks. Plain data; the main window fills it, the device operations read
// it. Each part of the program adds the members it shares, under a comment
// that says who writes them.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::exchange {

// The block that plays now on the device, as the main window knows it: a
// plan entry, the manual start queue (ScriptID 0xFFFF) or no plan entry
// (ScriptID 0, the autostart block), each with its repeat flag.
struct TLaufenderBlock {
  static constexpr std::uint16_t HandstartScriptID = 0xFFFF;
  std::uint16_t ScriptID = 0;  // also written by AktuelleGeraeteZeit from the play status
  bool PlanEintragWiederholt = false;
  bool HandstartWiederholt = false;
  bool AutostartWiederholt = false;

  // The repeat flag of whichever of the three plays now.
  bool Wiederholt() const {
    if (ScriptID == 0) return AutostartWiederholt;
    if (ScriptID == HandstartScriptID) return HandstartWiederholt;
    return PlanEintragWiederholt;
  }
};

struct PlanZustand {
  // Memory lists and device queries. The main window writes these.
  std::vector<std::int32_t> PlayerNummern;  // the plan's players, 1-based
  TLaufenderBlock LaufenderBlock;
  // Set by the slave reconciliation while it reads the device memory list
  // from the archive instead of the device.
  bool SlaveAbgleichAusArchiv = false;

  // Starts clean (tests, and a new plan).
  void reset() { *this = PlanZustand{}; }
};

// The one plan state of this process.
PlanZustand& Plan();

}  // namespace kavro::exchange
