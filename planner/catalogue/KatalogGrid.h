#pragma once
// The row model of a catalogue grid, apart from any widget: cell texts, row
// heights (0 or less: hidden), one row object per row and the sort objects
// of the title row 0. The row routines move texts, objects and heights
// together, as the window grids do.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::catalogue {

// The sort choice of one title cell.
struct TSortieren {
  std::string Feld;         // "Name", "BildNr", "Zeit", "V", "B", "P"
  bool Aufsteigend = true;  // ascending mark set
  bool Absteigend = false;  // descending mark set
  bool Aktiv = false;       // this column orders the items
};

// Column roles of a grid; a role the grid lacks reads column 0 (hidden).
struct TTabelle {
  std::int32_t ColID = 0;
  std::int32_t ColPlusMinus = 0;
  std::int32_t ColNr = 0;
  std::int32_t ColName = 0;
  std::int32_t ColZeit = 0;
  std::int32_t ColEnde = 0;
  std::int32_t ColV = 0;
  std::int32_t ColN = 0;
  std::int32_t ColP = 0;
  std::int32_t ColB = 0;
  std::int32_t ColObjekt = 0;
  std::int32_t ColLogo = 0;
};

inline constexpr TTabelle TabelleBlock{0, 1, 3, 2, 4, 5, 7, 9, 8, 0, 1, 6};
inline constexpr TTabelle TabelleGrafik{0, 1, 3, 2, 4, 0, 5, 0, 7, 6, 1, 0};

class KatalogGrid {
 public:
  KatalogGrid(int spalten, std::vector<int> breiten);

  static constexpr int StandardHoehe = 18;

  int ColCount() const { return spalten_; }
  int RowCount() const { return static_cast<int>(zeilen_.size()); }
  // Grows with empty rows of default height, or drops rows from the end.
  void SetRowCount(int anzahl);

  const std::string& Cell(int spalte, int zeile) const;
  void SetCell(int spalte, int zeile, std::string text);
  int RowHeight(int zeile) const;
  void SetRowHeight(int zeile, int hoehe);
  // The row object (nullptr when the row has none); the grid owns it.
  common::TTabObjekt* Objekt(int zeile) const;
  common::TTabObjekt& ObjektSetzen(int zeile, std::unique_ptr<common::TTabObjekt> objekt);

  // Sort object of a title cell, nullptr when the column has none.
  TSortieren* Sortierung(int spalte);
  const TSortieren* Sortierung(int spalte) const;
  void SortierungSetzen(int spalte, TSortieren s);
  // The active sort object; nullptr when none is.
  const TSortieren* AktiveSortierung() const;

  std::vector<int> ColWidths;
  int FixedRows = 1;
  std::int32_t FixedColor = 0;  // colour of the title row
  bool Visible = true;
  int TopRow = 1;
  int Row = 1;       // the current row
  int Col = 0;       // the current column; -1 none
  int LeftCol = 0;   // the leftmost column in view
  int Repaints = 0;  // how often the grid asked to be repainted

  // Inserts count rows (at least 1) at index; the rows from index on move
  // down with their objects and heights. The new rows are empty.
  void ZeilenEinfuegen(int index, int anzahl);
  void ZeileEinfuegen(int index) { ZeilenEinfuegen(index, 1); }
  // Deletes rows first..last; the rows below move up. Nothing when last < first.
  void ZeilenLoeschen(int erste, int letzte);
  void ZeileLoeschen(int zeile) { ZeilenLoeschen(zeile, zeile); }
  // Empties the grid: the title row and one row 1 of height 0 without
  // object, one fixed row.
  void GridLeeren();
  // A row at the end for a new heading or item; the empty row 1 left by
  // GridLeeren is taken first.
  int ZeileAnhaengen();
  void Neuzeichnen() {
    ++Repaints;
    if (NeuzeichnenAngefragt) NeuzeichnenAngefragt();
  }
  // Set by the view that shows the grid: a cell's content changed.
  std::function<void()> NeuzeichnenAngefragt;

 private:
  struct Zeile {
    std::vector<std::string> zellen;
    int hoehe = StandardHoehe;
    std::unique_ptr<common::TTabObjekt> objekt;
  };
  Zeile leereZeile() const;
  bool gueltig(int zeile) const { return zeile >= 0 && zeile < RowCount(); }

  int spalten_;
  std::vector<Zeile> zeilen_;
  std::vector<std::optional<TSortieren>> sortierung_;
};

// The two grids as the catalogue window creates them: columns, widths and
// title-row sort objects.
KatalogGrid BlockGridAnlegen();
KatalogGrid DateiGridAnlegen();

}  // namespace kavro::planner::catalogue
