/*
 * Both handlers open the same block dialog with its EPG flag set. They differ in where the block
 * comes from, the catalogue or a plan cell, and in whether the entry's ID and grid position go
 * along.
 */
#include "planner/weekplan/EPGBearbeiten.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "exchange/NichtVerdrahtet.h"
#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"

namespace kavro::planner::weekplan {

bool menEPGbearbeitenClick() {
  const std::int32_t blockID = exchange::Rufen(Katalog().EPGBlock, "KatalogDienste.EPGBlock", 0);
  if (blockID == 0) return false;
  // Runs only once a block is found and before the dialog opens, so the early return above
  // refreshes nothing.
  exchange::Rufen(Einstellungen().EPGLogoNeuLaden, "EinstellungsDienste.EPGLogoNeuLaden");
  Fensterfabrik::BlockDialogDaten d;
  d.iBlockID = blockID;
  d.Platzierung = false;
  d.EPG = true;
  d.Audio = exchange::Rufen(Hauptfenster().AudioAuswahl, "HauptfensterDienste.AudioAuswahl",
                            std::vector<std::pair<std::string, std::int32_t>>{});
  exchange::Rufen(Fenster().BlockDialog, "Fensterfabrik.BlockDialog", d);
  return true;
}

bool popEPGbearbeitenClick(const TTabellenObject* objekt) {
  // The null test must stay first, because BlockID is read through the pointer in the same
  // condition.
  if (objekt == nullptr || objekt->BlockID <= 0) return false;
  Fensterfabrik::BlockDialogDaten d;
  d.iBlockID = objekt->BlockID;
  d.iBlockZeitID = objekt->ID;
  d.iZeile = objekt->iGridZeile;
  d.iGrid = objekt->iGrid;
  // A helper-line entry may not be made repeating.
  d.bWiederholenGesperrt = objekt->bHilfslinienObjekt;
  d.Platzierung = true;
  d.EPG = true;
  d.Audio = exchange::Rufen(Hauptfenster().AudioAuswahl, "HauptfensterDienste.AudioAuswahl",
                            std::vector<std::pair<std::string, std::int32_t>>{});
  exchange::Rufen(Fenster().BlockDialog, "Fensterfabrik.BlockDialog", d);
  return true;
}

}  // namespace kavro::planner::weekplan
