/*
 * Picks the size and colours of the move box for a dragged block, taking each value from the
 * drag's header where that carries one and falling back otherwise.
 */
#include "planner/catalogue/VerschiebeBox.h"

namespace kavro::planner::catalogue {

VerschiebeBoxAussehen VerschiebeBoxBestimmen(const KatalogZiehDaten& d, const KatalogFarben& plan) {
  VerschiebeBoxAussehen a;
  if (d.BoxBreite > 0) a.Breite = d.BoxBreite;
  if (d.BoxHoehe > 0) a.Hoehe = d.BoxHoehe;
  if (d.Farbe < 0) {
    a.Farbe = plan.Farbe2;
    a.SchriftFarbe = plan.FontFarbe2;
  } else {
    a.Farbe = d.Farbe;
    a.SchriftFarbe = d.SchriftFarbe;
  }
  return a;
}

}  // namespace kavro::planner::catalogue
