#pragma once
// Files and folders dragged in from the file manager (text/uri-list) onto
// the file grid, the block grid or the folder choice: what the drag-over
// says and whether it is accepted, and what the drop queues in the transfer
// window's job list (exchange::Auftragsliste). One PNG dropped on the logo
// or banner folder goes to the logo dialog instead.
//
// A dropped folder gives its top-level regular, non-hidden files whose name
// ends with one of the type filter's extensions (EndungErlaubt), sorted by
// path; symbolic links are not followed. Dropped names only ever reach
// typed table filters, never filter text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "planner/catalogue/KatalogGrid.h"

namespace kavro::exchange {
class Auftragsliste;
}

namespace kavro::planner::catalogue {

class Katalog;
class KatalogOrdner;
class KatalogBlockBefehle;
struct VerzeichnisWahl;

enum class ShellZiel { DateiGrid, BlockGrid, VerzeichnisWahl };

struct ShellLage {
  bool Schreibschutz = false;
  bool Wiederherstellung = false;     // a restore runs
  bool SendeplanBearbeiten = false;   // the device may edit its send plan
  bool HatWochenplan = false;         // the device has player week plans
  std::int32_t VorgeschlageneNr = 0;  // the add-files panel's proposed file number
};

struct ShellDragErgebnis {
  bool Akzeptiert = false;
  std::string Status;    // panel 0 of the main window's status bar
  std::int32_t BildNr = 0;  // what edtBildNr shows meanwhile
};

// The drag-over of pfade at grid row zeile (0 or less: no row; the folder
// choice ignores it).
ShellDragErgebnis ShellDragOver(ShellZiel ziel, const KatalogGrid& grid, int zeile,
                                const std::vector<std::string>& pfade, const ShellLage& lage,
                                const VerzeichnisWahl& wahl);

// The files of a dropped folder that the extensions allow.
std::vector<std::string> OrdnerDateien(const std::string& ordner, const std::vector<std::string>& endungen);

class ShellDrop {
 public:
  ShellDrop(Katalog& katalog, KatalogOrdner& ordner, KatalogBlockBefehle& befehle, exchange::Auftragsliste& liste);

  // The type filter's extensions (FilterEndungen of the current choice).
  std::vector<std::string> Endungen{"."};

  void AufDateiGrid(int zeile, const std::vector<std::string>& pfade, const ShellLage& lage);
  void AufBlockGrid(int zeile, const std::vector<std::string>& pfade, const ShellLage& lage);
  void AufVerzeichnisWahl(const std::vector<std::string>& pfade, const ShellLage& lage);

  // The logo dialog for one PNG: the file, the file number it replaces (0:
  // a new logo), the folder (-2 logos, -3 banners) and the name.
  std::function<void(const std::string& datei, std::int32_t ersetzen, std::int32_t ordner, const std::string& name)>
      LogoDialog;
  // The transfer window is shown in front (unless docked).
  std::function<void()> TransferZeigen;
  // The add-files panel's file list is cleared and the panel closed.
  std::function<void()> EinstellungenSchliessen;

 private:
  std::int32_t laden(std::vector<std::string> dateien, std::int32_t verzeichnis, std::int32_t block,
                     std::int32_t nach, std::int32_t ersetzen);
  Katalog& katalog_;
  KatalogOrdner& ordner_;
  KatalogBlockBefehle& befehle_;
  exchange::Auftragsliste& liste_;
};

}  // namespace kavro::planner::catalogue
