#pragma once
// The week plan's day columns as plain objects: eight day grids (`AGrids`),
// each a list of rows, each row carrying one cell object `TTabellenObject`.
// The plan widgets paint these objects and nothing else.
//
// Cells are shared: the selection, the plan clipboard and the helper line
// keep a cell after a rebuild has detached it from its grid, so a cell points
// back to its grid only weakly.
//
// Pixel scale: one hour of plan time is 29 x zoom pixels. Every row occupies
// its grid height + 1 pixel of grid line (a hidden row, height -1, occupies
// nothing); the top row occupies `iKopfHoehe` pixels. A block row therefore
// begins `iKopfHoehe` + FramesInPixel(start) pixels below the grid's top, at
// the height of its start time in the time column.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "planner/TagesRaster.h"

namespace kavro::planner::weekplan {

inline constexpr int iSpaltenAnzahl = 8;  // day columns; column 8 is today's weekday a week ahead
inline constexpr std::int32_t iKopfHoehe = 10;
inline constexpr std::int32_t iZeilenAbstand = 0;
inline constexpr std::int32_t iStundenFaktor = 29;
inline constexpr std::int32_t kFramesProTag = 2160000;
inline constexpr std::int32_t kFramesProWoche = 7 * kFramesProTag;

struct TagesGrid;

// One row of a day grid (fields as the plan code names them). The fields
// that resizing a block's cells in place reads and writes (start, duration,
// end, height, text and the row kinds) come from the catalogue's view of a
// day cell, so the catalogue works on these objects directly.
class TTabellenObject : public planner::TagesZelle {
 public:
  TTabellenObject() { BlockID = -2; }  // -2 for the top row and fillers

  // From TagesZelle: BlockID, ID (plan entry; 0 top row and fillers; -1
  // running manual start without entry), HauptBlockID, Tag (weekday of the
  // column the row is shown in), SenderID, Zeit (start in frames), iDauer
  // (frames as shown, -1 endless), iDauerOriginal (frames as loaded from
  // the block), iEnde (frames, may lie beyond midnight), iHoehe (height as
  // computed), iWiederholen (-1 repeats or endless), Text, bLaeuft,
  // bUnterblock (chained entry under its main entry), bNurName,
  // bUeberschnitten (the next block starts before this one ends) and
  // bFortsetzung (the row of a block running in from an earlier day).
  bool bInaktiv = false;         // not an editable plan entry (manual start, now playing)
  std::int32_t iFarbe = -1;      // background, -1 = the day colour
  std::int32_t iSchriftFarbe = 0;
  std::string Name;
  std::string sZeit;  // "hh:nn"
  std::string sDauer;                // "hh:nn:ss"
  std::int32_t Zeile = 0;
  bool bMarkiert = false;
  bool bFolgetag = false;    // the chain runs past midnight
  std::int32_t iGridZeile = 0;  // row index; -1 for the top row
  std::int32_t iSortierung = 0;  // Tag x 10,000,000 + Zeit
  std::weak_ptr<TagesGrid> oGrid;
  bool bZufall = false;
  bool bNachClipende = false;
  bool bNachBlockende = false;
  bool bHilfslinienObjekt = false;
  bool bNaechsteWoche = false;  // row of column 8
  bool bLeer = false;  // filler
  bool bEndlos = false;
  bool bAudio = false;
  std::int32_t iAudio = 0;
  std::int32_t iGrid = 0;  // index in AGrids
  bool bManuellerStart = false;
  std::int32_t ScriptID = 0;
};

using TabellenObjekt = std::shared_ptr<TTabellenObject>;

// One grid row: the height the grid gives it and its cell.
struct GridZeile {
  std::int32_t Hoehe = 0;  // -1 hidden
  TabellenObjekt Objekt;
};

struct TagesGrid {
  std::string Name;     // "Grid" + index
  std::int32_t Tag = 0;  // weekday shown (column 8: today's)
  std::string Hint;      // the long weekday name
  std::int32_t Index = 0;
  bool Sichtbar = true;
  std::vector<GridZeile> Zeilen;

  // Pixels a row takes up: its height and one pixel of grid line; a hidden
  // row none (the top row is iKopfHoehe - 1 high and takes iKopfHoehe).
  static std::int32_t Belegt(std::int32_t hoehe) { return hoehe < 0 ? 0 : hoehe + 1; }
  // Top of row i, from the grid's top.
  std::int32_t ZeilenOben(std::size_t i) const;
  // Height of all rows together.
  std::int32_t GesamtHoehe() const;
  // Detaches every cell (lists that still hold one keep it).
  void Leeren();
};

using AGrids = std::vector<std::shared_ptr<TagesGrid>>;

// Element of the redraw list and of the list of freshly inserted entries.
struct PBlockArray {
  std::int32_t Tag = 0;
  std::int32_t SenderID = 0;
  std::int32_t ID = 0;
  friend bool operator==(const PBlockArray&, const PBlockArray&) = default;
};
using ZeichnenListe = std::vector<PBlockArray>;

}  // namespace kavro::planner::weekplan
