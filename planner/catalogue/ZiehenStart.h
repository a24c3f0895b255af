#pragma once
// Which drag a mouse move over a catalogue grid starts, apart from any
// widget: a block heading dragged to the week plan (left or right button,
// past 2 pixels), or the marked items (left button, or the right one in the
// block grid, past the system's drag distance).
#include <cstdint>

#include "planner/KatalogZiehen.h"
#include "planner/catalogue/CellLook.h"
#include "planner/catalogue/KatalogGrid.h"

namespace kavro::planner::catalogue {

enum class ZiehArt { Keine, Block, Eintraege };

inline constexpr int kBlockZiehSchwelle = 2;

struct MausZustand {
  bool Links = false;
  bool Rechts = false;
  int Dx = 0;  // distance from the mouse-down point
  int Dy = 0;
  int Zeile = 0;                 // row under the pointer
  int SystemSchwelle = 10;       // the platform's drag distance
};

// Which drag starts; grid.Row is the current row (the marked items' drag).
ZiehArt ZiehenEntscheiden(const KatalogGrid& grid, GridArt art, const MausZustand& m);

// The header of a block drag from row zeile (a heading with a block ID).
KatalogZiehDaten BlockZiehDaten(const KatalogGrid& grid, int zeile, bool rechts, std::int32_t tagesSpaltenBreite,
                                std::int32_t stundenPixel);

}  // namespace kavro::planner::catalogue
