#pragma once
// The block menu of the catalogue's block grid: which entries it offers for
// the marked rows and the device, and the block commands behind them that
// make, rename, hide and delete blocks. The window shows the menu and asks
// these routines; the names of the menu entries are the QAction names.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "planner/HauptfensterDienste.h"

namespace kavro::planner::catalogue {

class Katalog;
class KatalogGrid;
class MarkierEngine;
class KatalogEntfernen;
struct LoeschBox;

// One entry of the block menu.
struct MenuePunkt {
  bool Sichtbar = false;
  bool Frei = true;
  std::string Text;  // the caption; empty: the entry keeps its own
};

// The entries in menu order.
inline constexpr const char* PopBlockEintraege[] = {
    "mnuBlockNeu",
    "mnuBlockStart",
    "mnuBlockZeitmarke",
    "mnuBlockanHilfsliniesetzen",
    "mnuBlockDateienVerschieben",
    "mnuBlockDateienKopieren",
    "mnuBlockDateienEinfuegen",
    "mnuBlockSendeplanentfernen",
    "mnuLogoAusblenden",
    "mnuBlockEntfernen",
    "mnuBlockAusGeraetespeicherLoeschen",
    "mnuBlockUmbenennen",
    "popBeschreibung",
    "popEigenschaften",
    "mnuBlockKanalbildaktualisieren",
};

// What the menu depends on besides the grid.
struct PopBlockLage {
  bool ZeitEditorOffen = false;      // the grid's time entry is open
  bool PlanOffen = false;            // a device plan is open
  bool Wiederherstellung = false;    // a restore runs
  bool HatPlayer = false;            // the device has play-out players
  bool CreateEPG = false;            // EPG creation is on
  bool WochenplanWahlLeer = true;    // the week-plan choice is empty
  std::int32_t Wochenplan = 0;       // the chosen week plan's number
  std::int32_t PlayerAnzahl = 0;     // players of the device
  std::int32_t DevCode = 0;
  std::int32_t Clustergroesse = 0;   // device list key "Clustergroesse"
  std::int32_t ControlerArt = 0;
  bool Schreibschutz = false;
  bool Angehalten = false;           // play-out halted
  bool ExternerZugriff = false;
  bool VideotextBearbeiten = false;
  bool EPGPanelFrei = false;         // the main window's EPG panel is enabled
  bool PlayerLogo = false;           // the chosen player's [Encoder] PlayerLogo is set
  bool ZwischenablageVoll = false;   // the catalogue clipboard holds rows
  int AktuelleSpalte = 0;            // the grid's current column
};

// A device that only carries teletext: no blocks, no plan commands.
bool NurVideotextGeraet(std::int32_t devCode, std::int32_t clustergroesse);

// The menu for the marked rows of the block grid (searched from row 1).
std::map<std::string, MenuePunkt> PopBlockZustand(const PopBlockLage& lage, const KatalogGrid& grid);

// The situation now: device, plan state, main window, clipboard.
PopBlockLage PopBlockLageJetzt(const Katalog& katalog, bool zeitEditorOffen);

// The marked block headings of the grid, in grid order, as the helper line
// queues them.
std::vector<HilfslinienEintrag> HilfslinienBloecke(const KatalogGrid& grid);

class KatalogBlockBefehle {
 public:
  KatalogBlockBefehle(Katalog& katalog, MarkierEngine& markierung, KatalogEntfernen& entfernen, LoeschBox& box);

  // "Neuer Block ...": asks for a name (preset with bezeichnung) until one is
  // usable; the new BlockID, -2 on Cancel, 0 on a teletext-only device.
  // bezeichnung becomes the name given.
  std::int32_t NeuerBlockERstellen(std::string& bezeichnung);
  // Stores a new block of the chosen week plan and appends its heading.
  std::int32_t BlockNeu(const std::string& sBlock, bool bSelektieren = true, std::uint8_t iAudio = 0);
  // "Umbenennen" on the clicked row: a heading is renamed through an input
  // box; on an item row the inline editor opens on the name or time cell.
  void BlockUmbenennen();
  // "Ausblenden" (false) or "Löschen" (true) of the marked blocks; on an
  // item row the marked items leave their blocks instead.
  void BlockLoeschen(bool ausGeraetespeicher);
  // "Ausblenden" (Del) by the grid clicked last: "grdBlock", "grdGrafik" or
  // a plan grid.
  void BlockEntfernen(const std::string& letztesGrid);
  // "an Hilfslinie setzen" on a heading: the marked blocks go on the plan's
  // helper line and the clicked block's row follows its new plan use; false
  // on an item row.
  bool BlockAnHilfslinieSetzen();

  // The inline editor on a cell of the block grid (row, column).
  std::function<void(int zeile, int spalte)> InlineEditorOeffnen;
  // The folder deletion of the file grid and the plan's delete command.
  std::function<void()> VerzeichnisLoeschen;
  std::function<void()> PlanLoeschen;
  // Messages between steps (repaint, the cancel button).
  std::function<void()> Nachrichten;

 private:
  Katalog& katalog_;
  MarkierEngine& markierung_;
  KatalogEntfernen& entfernen_;
  LoeschBox& box_;
};

}  // namespace kavro::planner::catalogue
