#pragma once
// What the status bar says while the pointer moves over a catalogue grid,
// apart from any widget: the column's explanation, replaced per column by a
// text composed from the row. The same text is the cell's hint (tooltip).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "planner/catalogue/CellLook.h"
#include "planner/catalogue/KatalogGrid.h"
#include "planner/catalogue/KatalogTabellen.h"

namespace kavro::planner::catalogue {

struct HoverKontext {
  std::int32_t StandardBildNr = 0;
  std::int32_t PlayerLogo = 0;  // the chosen player's logo file number
  // Entry n (1-based) of the logo list; nullopt when there is none.
  std::function<std::optional<LogoEintrag>(std::int32_t n)> Logo;
  bool HauptfensterAktiv = false;  // the main window is the active window
};

struct HoverText {
  std::string Text;         // panel 0 of the status bar, and the cell's hint
  bool ZeitEditor = false;  // the time editor opens on this cell (a picture's time)
};

// Cell (spalte, zeile) under the pointer; a row outside the grid or of
// height 0 or less gives an empty text.
HoverText BlockHoverText(const KatalogGrid& grid, int zeile, int spalte, const HoverKontext& k);
HoverText DateiHoverText(const KatalogGrid& grid, int zeile, int spalte, const HoverKontext& k);
inline HoverText HoverTextFuer(GridArt art, const KatalogGrid& grid, int zeile, int spalte, const HoverKontext& k) {
  return art == GridArt::Block ? BlockHoverText(grid, zeile, spalte, k) : DateiHoverText(grid, zeile, spalte, k);
}

}  // namespace kavro::planner::catalogue
