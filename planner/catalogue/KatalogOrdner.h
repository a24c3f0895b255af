#pragma once
// The virtual folders of the file grid: making, naming, renaming, hiding and
// deleting them, putting items into a folder and taking them out, rows
// dropped on the folder choice, a block turned into a folder, the file
// grid's context menu and the stand-time check of the add-files panel.
// A folder is only a name: an item may be linked to any number of folders,
// each at most once, and leaving a folder does not delete it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "planner/catalogue/KatalogBlockBefehle.h"

namespace kavro::planner::catalogue {

class Katalog;
class MarkierEngine;
class KatalogEntfernen;
struct LoeschBox;

// The entries of the file grid's context menu, in menu order.
inline constexpr const char* PopGrafikEintraege[] = {
    "mnuVerzeichniserstellen", "mnuVerzKopieren",   "mnuVerzAusschneiden",       "mnuVerzEinfuegen",
    "mnuVerzeichnisumbenennen", "mnuVerzAusblenden", "mnuVerzeichnisLoeschen",   "mnuAbgleichIgnorieren",
    "mnuVerzKanalbildaktualisieren",
};

struct PopGrafikLage {
  bool FrameEditorOffen = false;
  std::int32_t DevCode = 0;
  std::int32_t Clustergroesse = 0;
  bool SendeplanBearbeiten = false;
  bool SendeplanVerfuegbar = false;
  bool Schreibschutz = false;
  bool VideotextBearbeiten = false;
  bool ZwischenablageVoll = false;
  int AktuelleSpalte = 0;
  // The one marked item is excluded from the reconciliation.
  bool NichtAbgleichen = false;
};

// The menu for the marked rows of the file grid.
std::map<std::string, MenuePunkt> PopGrafikZustand(const PopGrafikLage& lage, const KatalogGrid& grid);

// The default stand time of the add-files panel: nullopt when the text is
// at least 2 frames (blanks read as 0), else the text it is set back to.
std::optional<std::string> StandZeitKorrektur(const std::string& text);

class KatalogOrdner {
 public:
  KatalogOrdner(Katalog& katalog, MarkierEngine& markierung, KatalogEntfernen& entfernen, LoeschBox& box);

  // A folder named sVerzeichnis (" (k)" appended until unique); its heading
  // goes before the device memory folder. The new ID; 0 on a teletext-only
  // device or for an empty name.
  std::int32_t VerzeichnisNeu(const std::string& sVerzeichnis, bool bSelektieren = true);
  // Asks for a name (again when empty or used) and makes the folder; 0 when
  // cancelled or refused. name becomes the name given.
  std::int32_t VerzeichnisNeuAbfragen(std::string& name);
  // "Umbenennen" on the current row of the file grid: a folder above 0 gets
  // a name no other folder has; an item row opens the name editor.
  void VerzeichnisUmbenennen();
  // Links items to folder ziel: the clipboard's, all items of the marked
  // headings (koepfe), or the marked shown item rows. An item already in the
  // folder is skipped; verschieben unlinks only what was added.
  void InVerzeichnisSpeichern(std::int32_t ziel, bool verschieben, bool zwischenablage, bool koepfe);
  // Unlinks the item from the folder and removes its rows there.
  void DateiAusVerzeichnisEntfernen(std::int32_t datenID, std::int32_t verzeichnisID);
  // "Ausblenden" (false) or "Löschen" (true) on the current row: the marked
  // folders, or the marked items out of their folders. Items of folders 0,
  // -2 and -3 always go from the device.
  void VerzeichnisLoeschen(bool bGeraet);

  // The folder choice as a drop target for file-grid rows dragged from row
  // startZeile: accepted when that row lies in another folder than the
  // chosen one; the drop copies the marked items into the chosen folder.
  bool VerzeichnisWahlAkzeptiert(int startZeile) const;
  void VerzeichnisWahlDrop(int startZeile);

  // "Als Verzeichnis" on the block heading in row zeile of the block grid:
  // a folder named like the block holding its items. The new folder's ID.
  std::int32_t BlockAlsVerzeichnis(int zeile);

  // The name editor on a cell of the file grid (row, column).
  std::function<void(int zeile, int spalte)> InlineEditorOeffnen;
  // A paste from the clipboard stored: a cut from the file grid is pasted once.
  std::function<void()> AusschnittEingefuegt;

 private:
  int kopfVon(int zeile) const;  // the heading row above (or at) zeile; 0 none
  bool verbinden(int textNr, bool& verbunden);
  // A deleted logo leaves every block row that showed it.
  void LogoEntfernen(std::int32_t logoNr);

  Katalog& katalog_;
  MarkierEngine& markierung_;
  KatalogEntfernen& entfernen_;
  LoeschBox& box_;
};

}  // namespace kavro::planner::catalogue
