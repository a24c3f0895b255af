#pragma once
// The block and file catalogue without widgets: both grids with their row
// objects, the open and closed state of every heading, the folder choice, and
// the (re)building of the rows from the plan tables, the device memory lists
// and the main window's week-plan choice. The window (ui/) shows what this
// holds and calls these routines.
//
// Block grid: the chosen player's autostart block first, then the blocks of
// the chosen week plan by name; each heading is followed by its item rows.
// File grid: the virtual folders by name, then the device memory folder (0)
// and the special folders -1 (provided modules), -2 (logos), -3 (banners).
// Every lookup of the tables uses typed filters, never filter text, so a
// name with an apostrophe or quotes finds exactly its own rows.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/KatalogGrid.h"

namespace kavro::planner {
struct KatalogDienste;
}

namespace kavro::planner::catalogue {

// Open or closed state of one heading, kept across rebuilds.
struct RZustand {
  std::int32_t ID = 0;
  bool Plus = false;
  bool Minus = false;
};

// One folder of the folder choice.
struct TVerzObjekt {
  std::string Name;
  std::int32_t VerzeichnisID = 0;
};

// The folder choice cmbVerzeichnis: the first entry "Kein Verzeichnis" has
// no object; Objekte[i] belongs to Eintraege[i + 1].
struct VerzeichnisWahl {
  std::vector<std::string> Eintraege;
  std::vector<TVerzObjekt> Objekte;
  int ItemIndex = -1;
};

// The usage marks of an item.
struct Verwendung {
  std::string V, P, B;
};

// Which grid VerwendungAnzeigen updates.
enum class GridWahl { Block = 0, Datei = 1, Beide = 2 };

// Folder IDs with a meaning of their own.
inline constexpr std::int32_t VerzGeraetespeicher = 0;
inline constexpr std::int32_t VerzModule = -1;
inline constexpr std::int32_t VerzLogo = -2;
inline constexpr std::int32_t VerzBanner = -3;

class Katalog {
 public:
  Katalog();

  KatalogGrid grdBlock;
  KatalogGrid grdGrafik;
  std::vector<RZustand> Blockzustand;
  std::vector<RZustand> Verzeichniszustand;
  VerzeichnisWahl cmbVerzeichnis;
  bool BlockThumbs = false;         // chkBlockImage: thumbnails in the block grid
  bool GrafikThumbs = false;        // chkGrafikImage: thumbnails in the file grid
  std::int32_t SelektionBlock = 0;  // the block of the current selection
  bool StartKnopfFrei = false;      // the manual-start button

  // --- Rebuilding.
  void BlockLaden();
  void DateiKatalogLaden();
  void GeraeteSpeicherLaden(bool bolNeuLaden, bool ausdblKlick);
  void SonderVerzeichnisLaden(bool bNeu, std::int32_t iVerzeichnis);
  void VerzeichnisLaden();

  // --- Rows.
  void DateiInBlock(std::int32_t iDatenBlock, int iZeile, bool Minus, std::int32_t iLogo = 0);
  void DateiInVerzeichnis(std::int32_t iDaten, std::int32_t iVerzeichnis, int iRowVerz, int iRowZeile, bool minus);
  void AnzahlImGridAktualisieren(KatalogGrid& grid, std::int32_t iVerzeichnisBlock);
  void KopfzeilenAktualisieren(std::int32_t id, bool bBlock, bool bGrafik);
  void DateiZeilenEntfernen(std::int32_t datenID, KatalogGrid& grid, const std::vector<std::int32_t>& kopfIDs);
  void DateiZeileEntfernen(std::int32_t datenID, std::int32_t id, KatalogGrid& grid);

  // --- Lookups (rows searched from row 1 down).
  int KopfzeileFinden(std::int32_t id, const KatalogGrid& grid) const;  // last row when none
  int KopfzeileSuchen(std::int32_t id, bool bBlockGrid) const;          // 0 when none
  int EndZeileFinden(std::int32_t id, bool bBlock, bool bGrafik) const;
  int DatenBlockZeileSuchen(std::int32_t datenBlockID) const;
  std::int32_t BlockFarbe(std::int32_t blockID) const;
  // (Farbe, SchriftFarbe) of the folder's heading; zero when there is none.
  std::pair<std::int32_t, std::int32_t> VerzeichnisFarbe(std::int32_t verzeichnisID) const;

  // --- Usage marks.
  Verwendung VerwendungErmitteln(std::int32_t datenID, std::int32_t verzeichnisID) const;
  void VerwendungAnzeigen(std::int32_t datenID, int zeile, GridWahl welche);
  void AlleVerwendungenAnzeigen();

  // --- The operations other rooms call.
  void BlockKatalogAktualisieren() { BlockLaden(); }
  void DateiKatalogAktualisieren();
  void KatalogeAktualisieren();
  // Points the catalogue seam's rebuild members at this catalogue.
  void DiensteEintragen(KatalogDienste& dienste);

 private:
  bool istBlockGrid(const KatalogGrid& g) const { return &g == &grdBlock; }
  static RZustand* zustandSuchen(std::vector<RZustand>& liste, std::int32_t id);
  int kopfzeile(const KatalogGrid& g, std::int32_t id) const;  // 0 when none
  int kopfEnde(const KatalogGrid& g, int kopf) const;          // row after the heading's items
  bool blockKatalogAngezeigt() const;
  bool dateiKatalogAngezeigt() const;
  KatalogFarben farben() const;
  Wochenplanwahl wahl() const;
  std::int32_t geraeteSektion() const;
};

}  // namespace kavro::planner::catalogue
