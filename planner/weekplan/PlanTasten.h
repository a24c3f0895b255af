#pragma once
// The keys that act on marked plan entries: those of the block panel's key
// sink (Edit1KeyDown: Del deletes, Enter opens the block menu, Up and Down
// shift the one marked entry by a minute) and the main menu's hidden
// editing commands (Del, Shift+Del, Ctrl+A, F2), which act on the grid
// clicked last: the catalogue's block or file grid, or a day grid of the
// plan. The window maps its key events and runs what these say.
#include <functional>
#include <string>

#include "planner/weekplan/PlanSelektion.h"

namespace kavro::planner::weekplan {

enum class PlanTaste { Andere, Entf, Eingabe, Hoch, Runter };

enum class MenueBefehl {
  Entfernen,       // "Entfernen" (Del)
  Loeschen,        // "Löschen" (Shift+Del)
  AllesMarkieren,  // "Alles Markieren" (Ctrl+A)
  Eigenschaften,   // "Eigenschaften" (F2)
};

// The commands behind the keys; an unset one does nothing.
struct PlanBefehle {
  // The plan's own commands.
  std::function<void()> Loeschen;             // delete the marked entries
  std::function<void()> Bearbeiten;           // the block menu of the block panel ("...")
  std::function<void(bool bolVor)> Verschieben;  // one minute later (true) or earlier
  std::function<void()> Eigenschaften;        // the block dialog for PopupObjekt
  std::function<void()> PanBlockVerstecken;
  std::function<void(bool)> Sanduhr;
  // The catalogue's commands: "Ausblenden" by the grid clicked last,
  // deleting the marked blocks or folder from the device memory too, marking
  // every row of a grid, and the block dialog of the block grid's row.
  std::function<void(const std::string& grid)> KatalogEntfernen;
  std::function<void()> BlockAusGeraetLoeschen;
  std::function<void()> VerzeichnisAusGeraetLoeschen;
  std::function<void(const std::string& grid)> AllesMarkieren;
  std::function<void()> KatalogEigenschaften;
};

// The grid names of the catalogue's block and file grids as LetztesGrid
// holds them.
inline constexpr const char* kBlockGrid = "grdBlock";
inline constexpr const char* kDateiGrid = "grdGrafik";

// A key on the block panel; true when it was used.
bool Edit1KeyDown(PlanTaste taste, PlanSelektion& sel, const PlanBefehle& b);

// A hidden main-menu command, routed by sel.LetztesGrid.
void MenueBefehlAusfuehren(MenueBefehl befehl, PlanSelektion& sel, const PlanBefehle& b);

}  // namespace kavro::planner::weekplan
