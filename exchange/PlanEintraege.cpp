/*
 * Collects entry IDs through a filter and deletes an entry with its copied item rows.
 */
#include "exchange/PlanEintraege.h"

#include "common/cBlock.h"
#include "common/cDaten.h"

namespace kavro::exchange {

std::vector<std::int32_t> EintragsIDs(const common::Filter& f) {
  common::cBlockZeiten zeiten;
  zeiten.SetFilter(f);
  zeiten.AlleLaden();
  std::vector<std::int32_t> ids;
  ids.reserve(zeiten.BlockZeiten.size());
  for (const auto& e : zeiten.BlockZeiten) ids.push_back(e->ID);
  return ids;
}

void EintragMitKopieLoeschen(std::int32_t id) {
  common::cBlockZeiten eintrag;
  eintrag.LoeschenID(id);
  common::cDatenBlock kopie;
  // The + 1 keeps the copy of entry 0 at -1, apart from BlockID 0.
  kopie.SetFilter(common::Filter::gleich("BlockID", -(id + 1)));
  kopie.DatenDesBlocksLoeschen();
}

}  // namespace kavro::exchange
