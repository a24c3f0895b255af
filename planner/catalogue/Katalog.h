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
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/PlanDienste.h"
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

// One item on its way into a block (collected before it is stored).
struct InBlockEintrag {
  std::int32_t DatenID = 0;
  std::string BildNr;  // the file number text
  std::string Name;
  std::int32_t QuellDatenBlockID = 0;  // the block row it comes from; 0 when not from a block
  std::int32_t QuellID = 0;            // the source BlockID or VerzeichnisID
  bool Grafik = false;
  std::int32_t Zeit = 0;  // display time, frames of the item's rate
  std::int32_t Logo = 0;  // logo file number + 1, 0 none
};

// An item of the device memory list has no content record of its own until it
// is first stored into a block or folder: this makes one (file number = DatenID).
void InhaltSatzSicherstellen(const InBlockEintrag& e);

// The progress box of the long plan updates (the window wires it to its box):
// a progress text, and whether its cancel button was pressed.
struct Fortschrittsbox {
  std::function<void(const std::string& text)> Zeigen;
  std::function<bool()> Abgebrochen;
  std::function<void(bool frei)> AbbrechenFreigeben;
};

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
  // A rebuild of the file catalogue came while it was not shown (a language
  // switch, a folder or item made meanwhile): it is built when it shows.
  bool DateiKatalogVeraltet = false;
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

  // --- Block composition.
  // The catalogue clipboard: the items a paste stores.
  std::vector<InBlockEintrag> Zwischenablage;
  Fortschrittsbox Fortschritt;
  // Stores items into block ziel after its row nach (a DatenBlockID; 0: at
  // the top): the clipboard, the marked headings of the source grid with
  // all their items, or its marked shown item rows. verschieben takes the
  // rows out of the blocks they came from.
  void InBlockSpeichern(std::int32_t ziel, std::int32_t nach, KatalogGrid& quelle, bool ganzeKoepfe, bool verschieben,
                        bool ausZwischenablage);
  // Numbers the rows of a block above iStart iStart, iStart + 1, ... in
  // their order (iStart 0: all from 1).
  void DatenBlockAktualisieren(std::int32_t iBlock, std::int32_t iStart);
  // Notes for redraw the plan days showing block iBlock, or (iBlock 0)
  // every block holding item iDaten.
  void PlanDatenBlockID(std::int32_t iDaten, std::int32_t iBlock, bool bLoeschenVisible = false);
  // The block's new duration in the helper line and the day grids.
  void BlockDauerAktualisieren(std::int32_t blockID);
  // Removes the block's placements from the week plan; true when every
  // deletion tried succeeded. laufendBehalten tells whether the entry
  // playing now (or current in today's script) was kept.
  bool BlockAusSendePlanEntfernen(std::int32_t iBlock, bool bLoeschenVisible = false,
                                  bool* laufendBehalten = nullptr);
  // The plan count and mark of the block's heading and its rows' logos;
  // only while the block catalogue is shown unless immer.
  void BlockImPlanAktualisieren(std::int32_t iBlock, bool immer);
  // After undo or redo: every heading's in-plan mark, and the usage marks
  // of the items under a heading whose mark changed.
  void KatalogNachUndo();

  // --- Inline editing of display times and names.
  // Enter in the time editor on the time column of the block grid
  // (blockGrid) or the file grid, opened on row zeile with the text typed.
  // Stores the time into the edited row, or into every marked picture row
  // when the edited row is marked; the boxes of a failed check are shown.
  // What the editor shows afterwards (frames at 25/s); nothing when it
  // keeps its text.
  std::optional<std::int32_t> ZeitSpeichern(bool blockGrid, int zeile, const std::string& text);
  // Renames an item: on the device (unless virtual or unchanged there), in
  // the memory lists and the catalogue. False with the reason in fehler
  // when nothing was changed; true also when there was nothing to change.
  bool DateiNameAendern(std::int32_t iDatenID, const std::string& sName, std::string* fehler = nullptr);
  // The name in every item row of both grids that shows the item.
  void DateiNameAnzeigen(std::int32_t datenID, const std::string& name);

  // --- Manual block start of block iBlock on the chosen player (the week
  // plan choice); the block grid is repainted afterwards.
  void BlockStartenPublic(std::int32_t iBlock, common::TBlockStart Para, bool bRepeat, bool bShuffle,
                          std::int32_t Audio);
  // Start and halt of play-out set the manual-start button: a halt disables
  // it; a start enables it when a named block heading of the block grid is
  // marked. Its new state (also in StartKnopfFrei).
  bool StartKnopfSetzen(bool an);

  // --- What the transfer window and the file properties dialog ask.
  // Every folder by name; every block by name with its week plan's player
  // index (outputs and channels carry numbers no player has).
  std::vector<exchange::KatalogVerzeichnis> VerzeichnisListe() const;
  std::vector<exchange::KatalogBlock> BlockListe() const;
  // A content item with this DatenID is stored.
  static bool DatenVorhanden(std::int32_t datenID);
  // One row of a grid as the file properties dialog steps through it; a row
  // outside the grid reads as a row without object.
  exchange::KatalogZeile ZeileLesen(bool blockGrid, int zeile) const;
  // The row object of an item row takes the display time (frames of the
  // item's rate) and the item's name as the catalogue stores it (name when
  // the item is gone), so a cut or refused rename never shows in the row.
  void ZeileAktualisieren(bool blockGrid, int zeile, std::int32_t zeit, const std::string& name);
  // Every file-grid row of the item takes the display time.
  void DateiZeitenSetzen(std::int32_t datenID, std::int32_t zeit);

  // --- What the settings' send-plan page asks.
  // The headings of these blocks lose their audio-channel mark.
  void AudioMarkenLoeschen(const std::vector<std::int32_t>& bloecke);
  // A special folder's heading and its item rows leave the file grid.
  void SonderVerzeichnisEntfernen(std::int32_t verzeichnisID);
  // The player logo was switched off with its channel: the logo folder goes.
  void PlayerLogoEntfernen() { SonderVerzeichnisEntfernen(VerzLogo); }
  // A player's banner switch: on, the main window's banner flags are read
  // again first (the folder follows them) and the banner folder is built;
  // off, its rows leave the file grid.
  void PlayerBannerOrdner(bool zeigen);

  // --- The operations other rooms call.
  void BlockKatalogAktualisieren() { BlockLaden(); }
  void DateiKatalogAktualisieren();
  void KatalogeAktualisieren();
  // The plan was closed (or another opens): which headings were open or
  // closed is forgotten and both grids hold no rows.
  void PlanZuruecksetzen();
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
