// After undo or redo the plan may hold other blocks: every heading's
// "in plan" mark and count is read again, and where a mark changed the
// usage marks of its items follow.
#include "planner/catalogue/Katalog.h"

namespace kavro::planner::catalogue {

void Katalog::KatalogNachUndo() {
  bool geaendert = false;
  bool objekte = false;
  for (int r = 1; r < grdBlock.RowCount(); ++r) {
    common::TTabObjekt* o = grdBlock.Objekt(r);
    if (!o) continue;
    objekte = true;
    if (o->block) {
      const std::string vorher = o->MarkeP;
      BlockImPlanAktualisieren(o->blockid, true);
      o = grdBlock.Objekt(r);
      geaendert = o && o->MarkeP != vorher;
    } else if (geaendert) {
      // In the file grid the item may stand in any row: row 0 finds them.
      VerwendungAnzeigen(o->DatenID, r, GridWahl::Block);
      VerwendungAnzeigen(o->DatenID, 0, GridWahl::Datei);
    }
  }
  if (!objekte && dateiKatalogAngezeigt()) AlleVerwendungenAnzeigen();
}

}  // namespace kavro::planner::catalogue
