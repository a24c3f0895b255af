#pragma once
// The warning box's decisions without a window: the countdown that ignores
// the warning by itself, what "Ignorieren" leaves behind for the block
// timer, and the two send options that exclude each other and are written
// to the device list at once.
#include <cstdint>
#include <string>

namespace kavro::planner::catalogue {

class BlockWarnung {
 public:
  // Set by the block timer before the box is shown.
  std::int32_t iWarnBlockZeitID = 0;   // the changed placement
  std::int32_t iBeginn = 0;            // its start today, frames
  bool bPlatzierungVorhanden = false;  // false: the warning is about a deleted block
  std::int32_t iRestSekunden = 0;      // seconds until the start

  bool bWarnungIgnoriert = false;

  // What one tick of the 1-second countdown does.
  enum class Takt { Weiter, Ignoriert, Schliessen };
  // The caption of "Ignorieren" for this tick: the remaining time
  // "hh:mm:ss", a blank and text 1069.
  std::string IgnorierenText() const;
  // Counts down; at 0 the box ignores by itself (and today's day grid is
  // rebuilt), below 0 it closes.
  Takt Tick();
  // "Ignorieren": the placement (when it still exists) is remembered as the
  // due block with its start, the warning counts as ignored for the
  // session, and a repaint of the day grids is asked for.
  void Ignorieren();

  // The two check boxes: checking one unchecks the other; both are written
  // at once to [Geraet<n>] of the device list and to the open device.
  struct Optionen {
    bool AutomatischSenden = false;  // "Immer automatisch senden"
    bool SendenIgnorieren = false;   // "Warnung unterdrücken"
  };
  // geklickt 0: "Immer automatisch senden", 1: "Warnung unterdrücken". False
  // when the device list could not be written (logged).
  static bool OptionGeklickt(Optionen& o, int geklickt);
};

}  // namespace kavro::planner::catalogue
