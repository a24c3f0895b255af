/*
 * Holds the catalogue grids as plain data: rows of cells, a height and an optional object, plus
 * column widths and sort settings. Reads outside the grid give an empty text, 0 or null, and
 * writes of cells and heights there are dropped. Every new row comes from leereZeile, so it has
 * one cell per column. An emptied grid keeps its heading and one blank row, which ZeileAnhaengen
 * hands out first.
 */
#include "planner/catalogue/KatalogGrid.h"

#include <algorithm>

namespace kavro::planner::catalogue {

namespace {
// Cell returns a reference, so the empty text for a position outside the grid must outlive the
// call.
const std::string kLeer;
}

KatalogGrid::KatalogGrid(int spalten, std::vector<int> breiten)
    : ColWidths(std::move(breiten)), spalten_(spalten), sortierung_(static_cast<std::size_t>(spalten)) {
  // Missing widths become 0 and surplus ones are cut, so there is one width per column.
  ColWidths.resize(static_cast<std::size_t>(spalten), 0);
  GridLeeren();
}

KatalogGrid::Zeile KatalogGrid::leereZeile() const {
  Zeile z;
  z.zellen.resize(static_cast<std::size_t>(spalten_));
  return z;
}

void KatalogGrid::SetRowCount(int anzahl) {
  // A negative count is taken as 0, which removes the heading row as well.
  anzahl = std::max(anzahl, 0);
  while (RowCount() < anzahl) zeilen_.push_back(leereZeile());
  if (RowCount() > anzahl) zeilen_.resize(static_cast<std::size_t>(anzahl));
}

const std::string& KatalogGrid::Cell(int spalte, int zeile) const {
  if (!gueltig(zeile) || spalte < 0 || spalte >= spalten_) return kLeer;
  return zeilen_[static_cast<std::size_t>(zeile)].zellen[static_cast<std::size_t>(spalte)];
}

void KatalogGrid::SetCell(int spalte, int zeile, std::string text) {
  if (!gueltig(zeile) || spalte < 0 || spalte >= spalten_) return;
  zeilen_[static_cast<std::size_t>(zeile)].zellen[static_cast<std::size_t>(spalte)] = std::move(text);
}

int KatalogGrid::RowHeight(int zeile) const {
  return gueltig(zeile) ? zeilen_[static_cast<std::size_t>(zeile)].hoehe : 0;
}

void KatalogGrid::SetRowHeight(int zeile, int hoehe) {
  if (gueltig(zeile)) zeilen_[static_cast<std::size_t>(zeile)].hoehe = hoehe;
}

common::TTabObjekt* KatalogGrid::Objekt(int zeile) const {
  return gueltig(zeile) ? zeilen_[static_cast<std::size_t>(zeile)].objekt.get() : nullptr;
}

common::TTabObjekt& KatalogGrid::ObjektSetzen(int zeile, std::unique_ptr<common::TTabObjekt> objekt) {
  // Writing past the end lets the grid grow: row 6 in a grid of 3 rows makes it 7. zeile must not
  // be negative.
  if (!gueltig(zeile)) SetRowCount(zeile + 1);
  auto& platz = zeilen_[static_cast<std::size_t>(zeile)].objekt;
  // A null object is replaced by a default one, so the row counts as filled afterwards and the
  // returned reference is valid. An earlier object of the row is destroyed.
  platz = objekt ? std::move(objekt) : std::make_unique<common::TTabObjekt>();
  return *platz;
}

TSortieren* KatalogGrid::Sortierung(int spalte) {
  if (spalte < 0 || spalte >= spalten_) return nullptr;
  auto& s = sortierung_[static_cast<std::size_t>(spalte)];
  return s ? &*s : nullptr;
}

const TSortieren* KatalogGrid::Sortierung(int spalte) const {
  return const_cast<KatalogGrid*>(this)->Sortierung(spalte);
}

void KatalogGrid::SortierungSetzen(int spalte, TSortieren s) {
  if (spalte >= 0 && spalte < spalten_) sortierung_[static_cast<std::size_t>(spalte)] = std::move(s);
}

const TSortieren* KatalogGrid::AktiveSortierung() const {
  // If several columns are active, the leftmost one wins.
  for (const auto& s : sortierung_)
    if (s && s->Aktiv) return &*s;
  return nullptr;
}

void KatalogGrid::ZeilenEinfuegen(int index, int anzahl) {
  anzahl = std::max(anzahl, 1);
  // An index beyond the end appends, and at least one row is added even for a count of 0.
  index = std::clamp(index, 0, RowCount());
  for (int i = 0; i < anzahl; ++i) zeilen_.insert(zeilen_.begin() + index, leereZeile());
}

void KatalogGrid::ZeilenLoeschen(int erste, int letzte) {
  erste = std::max(erste, 0);
  letzte = std::min(letzte, RowCount() - 1);
  // After cutting to the grid an empty range deletes nothing, so callers may pass a last row
  // before the first.
  if (letzte < erste) return;
  zeilen_.erase(zeilen_.begin() + erste, zeilen_.begin() + letzte + 1);
}

void KatalogGrid::GridLeeren() {
  if (zeilen_.empty()) zeilen_.push_back(leereZeile());
  zeilen_.resize(1);
  zeilen_.push_back(leereZeile());
  // The blank row has height 0 and no object; RowCount is therefore 2 for an empty grid, not 1.
  zeilen_[1].hoehe = 0;
  FixedRows = 1;
}

int KatalogGrid::ZeileAnhaengen() {
  // The blank row is reused as long as it has no object, so a second call before ObjektSetzen
  // returns 1 again. Its height stays 0 until the caller sets one.
  if (RowCount() == 2 && !Objekt(1)) return 1;
  zeilen_.push_back(leereZeile());
  return RowCount() - 1;
}

KatalogGrid BlockGridAnlegen() {
  KatalogGrid g(11, {0, 23, 150, 50, 80, 80, 40, 20, 20, 0, 0});
  g.SortierungSetzen(TabelleBlock.ColName, {"Name", true, false, true});
  return g;
}

KatalogGrid DateiGridAnlegen() {
  KatalogGrid g(9, {0, 23, 150, 50, 70, 20, 20, 20, 0});
  g.SortierungSetzen(TabelleGrafik.ColName, {"Name", true, false, true});
  g.SortierungSetzen(TabelleGrafik.ColNr, {"BildNr", false, true, false});
  g.SortierungSetzen(TabelleGrafik.ColZeit, {"Zeit", false, true, false});
  g.SortierungSetzen(TabelleGrafik.ColV, {"V", false, true, false});
  g.SortierungSetzen(TabelleGrafik.ColB, {"B", false, true, false});
  g.SortierungSetzen(TabelleGrafik.ColP, {"P", false, true, false});
  return g;
}

}  // namespace kavro::planner::catalogue
