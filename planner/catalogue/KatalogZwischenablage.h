#pragma once
// The catalogue clipboard: the items of the last copy or cut of either grid,
// pasted into a block or a folder, and the copy or move chosen after a
// right-button drag inside the block grid. A new copy or cut replaces all of
// it; a cut is pasted as a move once, later pastes copy.
#include <cstdint>
#include <string>
#include <vector>

#include "planner/catalogue/CellLook.h"
#include "planner/catalogue/Katalog.h"

namespace kavro::planner::catalogue {

class KatalogOrdner;

class KatalogZwischenablage {
 public:
  KatalogZwischenablage(Katalog& katalog, KatalogOrdner& ordner);

  // The entries of the last cut from the block grid and from the file grid;
  // every entry of the last copy or cut is the catalogue's Zwischenablage.
  std::vector<InBlockEintrag> ZwischenablageAusBlock;
  std::vector<InBlockEintrag> ZwischenablageAusVerzeichnis;

  // "Kopieren" (verschieben false) or "Ausschneiden" of the marked rows of
  // the source grid: a marked heading brings all its item rows.
  void DateienInZwischenablage(bool verschieben, GridArt quelle);
  // "Einfügen" on row zeile of the block grid (into its block, at the top
  // of a heading or after an item) or of the file grid (into its folder).
  void InBlockEinfuegen(int zeile);
  void InVerzeichnisEinfuegen(int zeile);
  // The menu after a right-button drag: the dragged rows into the block of
  // row zeile (the drop point); a move recounts both blocks.
  void NachZiehenSpeichern(int zeile, bool verschieben, std::int32_t quellBlock);

  bool Leer() const;

 private:
  Katalog& katalog_;
  KatalogOrdner& ordner_;
};

}  // namespace kavro::planner::catalogue
