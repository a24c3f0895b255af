#pragma once
// How one cell of a day grid looks: its colours, whether it is bold, its
// icons and corner marks. The grid widget paints exactly this; the choice
// lives here so that every rule can be checked without a window.
#include <cstdint>
#include <string>

#include "planner/weekplan/PlanFarbwerte.h"
#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

// What the colours of a cell depend on besides the cell itself.
struct ZellenLage {
  PlanAnzeigeFarben Farben;
  // Per-device [ManuellerBlockstart] Hilfslinie: manual starts in the helper
  // line's colours instead of the manual-start colours.
  bool ManuellAlsHilfslinie = false;
  std::int32_t ManuellerStartID = 0;   // plan entry of the running manual start; 0 none
  std::int32_t AktuellScriptNr = 0;    // the block the play script schedules now; 0 none
  std::int32_t LaufendScriptNr = 0;    // the block the device is playing; 0 none
};

enum class StartMarke { Keine, NachClipende, NachBlockende };

struct ZellenAussehen {
  bool Zeichnen = false;  // a row without a cell draws nothing
  std::int32_t Hintergrund = 0;
  std::int32_t Schrift = 0;
  bool Fett = false;
  std::string Text;
  bool Wiederholen = false;  // repeat icon at (5, 20)
  bool Audio = false;        // audio icon after it (x + 20 when both)
  StartMarke Marke = StartMarke::Keine;  // 11-px triangle in the top-left corner
  bool Ecke = false;     // 11-px triangle in FarbeEcke in the bottom-right corner
  bool Rahmen = false;   // selection frame
};

// The colour of the start-mode triangle (0x00BBGGRR); 0 for none.
std::int32_t StartMarkeFarbe(StartMarke marke);

// The look of cell objekt (nullptr: nothing). gridText is the grid's own
// text of the cell, shown by helper-line objects. A row without a colour of
// its own gets its day colour (odd weekdays Farbe2, even ones Farbe1), which
// is stored back into the object so that later paints find it resolved;
// the transient colours (playing, scheduled, manual start) are not stored,
// so a row shows its own colour again once its block stops playing.
ZellenAussehen ZelleBestimmen(TTabellenObject* objekt, const ZellenLage& lage, const std::string& gridText = {});

}  // namespace kavro::planner::weekplan
