#pragma once
// Pointer and keyboard handling of both catalogue grids, without a widget:
// marking rows (headings never mixed with items), opening and closing
// headings, which inline editor or dialog a cell opens, sorting by a title
// click, storing column widths, the Tab chain, the wheel, select-all,
// selecting a block from the week plan and scrolling a row into view.
//
// The grid view forwards its events here with grid rows (title row 0, -1
// outside the cells) and columns; what has to happen on screen (editors,
// dialogs, repaint, a rebuilt grid) goes out through MarkierAktionen.
#include <cstdint>
#include <functional>
#include <string>

#include "planner/catalogue/CellLook.h"
#include "planner/catalogue/Katalog.h"

namespace kavro::planner::catalogue {

// Button and modifier state of a mouse or key event.
struct Umschalt {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool Links = false;
  bool Rechts = false;
  bool Mitte = false;
  bool operator==(const Umschalt&) const = default;
};

// Key codes the handlers look at (the Windows virtual-key numbers).
namespace Taste {
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int BildHoch = 33;
inline constexpr int BildRunter = 34;
inline constexpr int Ende = 35;
inline constexpr int Pos1 = 36;
inline constexpr int Hoch = 38;
inline constexpr int Runter = 40;
inline constexpr int F2 = 113;
}  // namespace Taste

// The marking state of one grid, living as long as the window.
struct TSelekt {
  std::int32_t VonZeile = 0;
  std::int32_t BisZeile = 0;
  std::int32_t col = 0;
  std::int32_t row = 0;
  std::int32_t EditBreite = 0;
  std::int32_t OberZeile = 0;
  std::int32_t LinkeSpalte = 0;
  std::int32_t Schluessel = 0;  // blockid of the heading the marked rows belong to
  std::int32_t MausX = 0;
  std::int32_t MausY = 0;
  bool Art = false;  // kind of the marked rows: true headings, false items
  Umschalt ShiftBeimKlick;
  bool TastaturZeile = false;
  bool ZiehenBegonnen = false;
  bool AllesMarkiert = false;
  std::int32_t Anker = 0;
  std::int32_t MarkierEnde = 0;
  bool TitelKlick = false;
  bool MausGedrueckt = false;
};

// Which editor a cell opens.
enum class EditorArt { Name, Zeit };

// Where an inline editor opens: the cell, the pixels its text starts right
// of the cell's left edge (past a thumbnail), the width it is fitted to, and
// what it shows (frames at 25/s for the time editor, the name otherwise).
struct EditorPlatz {
  GridArt art = GridArt::Block;
  EditorArt welcher = EditorArt::Name;
  int zeile = 0;
  int spalte = 0;
  int versatz = 0;
  int breite = 0;
  std::int32_t frames = 0;
  std::string text;
};

// What the handlers need done on screen; an unset member does nothing.
struct MarkierAktionen {
  std::function<void(GridArt)> Neuzeichnen;
  // The grid's rows were inserted, deleted or rebuilt.
  std::function<void(GridArt)> NeuGeladen;
  std::function<void()> EditorenVerbergen;
  std::function<void()> ZeitEditorVerbergen;
  std::function<bool()> ZeitEditorSichtbar;
  // An open inline editor of this grid is committed as with Enter.
  std::function<void(GridArt)> EditorBestaetigen;
  // Whether an inline editor is visible now.
  std::function<bool()> EditorSichtbar;
  // Opens the name editor or the time editor on a cell.
  std::function<void(const EditorPlatz&)> EditorZeigen;
  // The item dialog for a row: DatenID, from the block grid, DatenBlockID.
  std::function<void(std::int32_t datenID, bool ausBlockGrid, std::int32_t datenBlockID)> DateiDialog;
  // The logo dialog: the picture file, the logo's picture number and DatenID.
  std::function<void(const std::string& bildDatei, std::int32_t bildNr, std::int32_t datenID)> LogoDialog;
  // The grid's context menu is offered (true) or not.
  std::function<void(GridArt, bool)> KontextMenue;
  // The manual-start panel's start picture follows a click in a grid:
  // enabled with its enabled picture, or disabled with its disabled one.
  std::function<void(bool frei)> StartKnopfZeigen;
};

// How the grid sits on screen when a handler runs.
struct GridLage {
  int SichtbareZeilen = 10;  // rows that fit below the title row
};

class MarkierEngine {
 public:
  explicit MarkierEngine(Katalog& katalog);

  Katalog& katalog;
  TSelekt blockselekt;
  TSelekt grafikselekt;
  MarkierAktionen Aktionen;

  // Window flags.
  bool NaechsterKlickIgnorieren = false;  // swallow the mouse-down after a double click
  bool ZeitEditOffen = false;  // the time editor was opened by the current click
  bool NameEditOffen = false;  // the name editor was opened by the current click
  bool ZeitWirdGesetzt = false;
  // A key closed a message box or the item dialog: its key-up is ignored once.
  bool TasteSchlossBox = false;
  // The logo folder; empty while it is not known (no logo dialog then).
  std::string LogoOrdner;

  // The grids offer their context menu while a device's plan is open or a
  // restore runs, and the device may edit its send plan.
  static bool KontextMenueErlaubt();

  TSelekt& Selekt(GridArt art) { return art == GridArt::Block ? blockselekt : grafikselekt; }
  KatalogGrid& Grid(GridArt art) { return art == GridArt::Block ? katalog.grdBlock : katalog.grdGrafik; }
  static const TTabelle& Tabelle(GridArt art) { return art == GridArt::Block ? TabelleBlock : TabelleGrafik; }

  // --- Marking.
  bool ZeilenSelektieren(GridArt art, int von, int bis, bool mark);
  void MarkierungenAufheben(GridArt art, int von, int bis);
  void ZeileAnklicken(GridArt art, Umschalt s, int col, int row);

  // --- Pointer. Rows are grid rows: 0 the title row, -1 outside the cells.
  void MausRunter(GridArt art, Umschalt s, int x, int y, int col, int row);
  void MausHoch(GridArt art, int x, int y, int col, int row);
  void Doppelklick(GridArt art);
  void Rad(GridArt art, bool runter, const GridLage& lage);

  // --- Keys. TasteRunter moves the current row as the grid itself does on
  // a key press; TasteHoch is the key-up handling. Returns the key for the
  // handlers that follow (F2 while the time editor is open).
  void TasteRunter(GridArt art, int taste, const GridLage& lage);
  int TasteHoch(GridArt art, int taste, Umschalt s);
  // Tab while an inline editor of the grid has the focus; returns the editor
  // that has the focus afterwards, nothing when the grid keeps it.
  enum class TabZiel { Grid, NameEditor, ZeitEditor, Keins };
  TabZiel Tab(GridArt art, EditorArt offen);

  // --- Rows.
  void ZeileAktivieren(GridArt art);
  // A click into the open time editor of row zeile: a plain left or right
  // click unmarks the grid's other rows; the edited row is marked (with
  // Shift the rows from the anchor to it) and becomes the current row again,
  // the editor staying open.
  void ZeitEditorGeklickt(GridArt art, int zeile, Umschalt s);
  // The pointer rests on a picture's time cell: the time editor opens there
  // at once (the row becomes the anchor, the grid's top row stays).
  void ZeitEditorUeberZelle(GridArt art, int zeile, int spalte, int oberZeile);
  void AllesMarkieren(GridArt art);
  void GridSelektieren();
  // hoehe: the grid's client height in pixels.
  void ZeileSichtbarMachen(GridArt art, int row, int hoehe);
  void ZustandEntfernen(std::int32_t id, bool bBlock, bool bVerzeichnis);

 private:
  void neuzeichnen(GridArt art);
  void alleAufheben(GridArt art);
  bool sichtbar(const KatalogGrid& g, int row) const { return g.RowHeight(row) > 0; }
  void kopfOeffnen(GridArt art, int kopf);
  void kopfSchliessen(GridArt art, int kopf);
  void zeilenAufbauen(GridArt art, int kopf);
  void zellAktion(GridArt art, int row);
  void breitenSichern(GridArt art);
  void sortieren(GridArt art, int col);
  void mausHochZeile(GridArt art, int col);
};

}  // namespace kavro::planner::catalogue
