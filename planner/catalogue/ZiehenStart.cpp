#include "planner/catalogue/ZiehenStart.h"

#include <cstdlib>

namespace kavro::planner::catalogue {

ZiehArt ZiehenEntscheiden(const KatalogGrid& grid, GridArt art, const MausZustand& m) {
  const int weg = std::abs(m.Dx) + std::abs(m.Dy);
  if (art == GridArt::Block && (m.Links || m.Rechts) && weg > kBlockZiehSchwelle) {
    const common::TTabObjekt* o = grid.Objekt(m.Zeile);
    if (o && o->block && o->blockid != 0) return ZiehArt::Block;
  }
  // Marked items of the block grid also go with the right button: their drop
  // inside the block grid asks whether to copy or move them.
  const bool knopf = m.Links || (m.Rechts && art == GridArt::Block);
  if (knopf && weg >= m.SystemSchwelle) {
    const common::TTabObjekt* o = grid.Objekt(grid.Row);
    if (o && o->Markiert) return ZiehArt::Eintraege;
  }
  return ZiehArt::Keine;
}

KatalogZiehDaten BlockZiehDaten(const KatalogGrid& grid, int zeile, bool rechts, std::int32_t tagesSpaltenBreite,
                                std::int32_t stundenPixel) {
  KatalogZiehDaten d;
  d.Quelle = KatalogQuelle::BlockGrid;
  d.Koepfe = true;
  d.Knopf = rechts ? 2 : 1;
  if (const common::TTabObjekt* o = grid.Objekt(zeile)) {
    d.BlockID = o->blockid;
    d.Dauer = o->Zeit;
    d.Name = o->Name;
    d.Farbe = o->Farbe;
    d.SchriftFarbe = o->SchriftFarbe;
  }
  d.BoxBreite = tagesSpaltenBreite;
  d.BoxHoehe = VerschiebeBoxHoehe(stundenPixel, d.Dauer);
  return d;
}

}  // namespace kavro::planner::catalogue
