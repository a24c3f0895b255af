#include "planner/weekplan/WochenplanDienste.h"


#include "common/DatenFilter.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"

namespace kavro::planner::weekplan {

void WochenplanDiensteVerdrahten(Wochenplan& m) {
  HauptfensterDienste& h = Hauptfenster();
  h.BlockArrayAdd = [&m](std::int32_t tag, std::int32_t senderID) { m.BlockArrayAdd(tag, senderID); };
  h.FolgetageMerken = [&m](std::int32_t tag, bool entfernt) { m.FolgetageMerken(tag, entfernt); };
  h.BlockzeitTageMerken = [&m](std::int32_t id) { return m.BlockzeitTageMerken(id); };
  h.EndlosWirdZeitlichSetzen = [&m] { m.EndlosWirdZeitlich = true; };
  h.BlockArrayZeichnen = [&m] { m.BlockArrayZeichnen(); };
  h.TageNeuZeichnen = [&m](const std::vector<std::int32_t>& tage) {
    for (const std::int32_t t : tage) m.BlockArrayAdd(t, 0);
    m.BlockArrayZeichnen();
  };
  h.SelektionEntfernen = [&m](std::int32_t id) { m.SelektionEntfernen(id); };
  h.HilfslinieBlockEntfernen = [&m](std::int32_t blockID) { m.HilfslinieBlockEntfernen(blockID); };
  h.LaufendeEintragID = [&m] { return m.EintragZumScript(exchange::Plan().LaufenderBlock.ScriptNr); };
  h.AktuelleEintragID = [&m] { return m.EintragZumScript(exchange::Plan().AktuellerBlock.ScriptNr); };
  // A block is locked while one of its entries is, or is chained to, the
  // entry today's script schedules now. Devices of cluster size 1 keep no
  // such lock.
  h.BlockIstAktuell = [&m](std::int32_t blockID) {
    if (common::Zustand().oKavro.Clustergroesse == 1) return false;
    const std::int32_t aktuell = m.EintragZumScript(exchange::Plan().AktuellerBlock.ScriptNr);
    if (aktuell == 0) return false;
    common::cBlockZeiten zeiten;
    zeiten.SetFilter(common::Filter::gleich("BlockID", blockID));
    zeiten.AlleLaden();
    for (const auto& e : zeiten.BlockZeiten)
      if (e->ID == aktuell || e->HauptBlockID == aktuell) return true;
    return false;
  };
  // One weekday's grid rebuilt (today's brings column 8 with it).
  h.WochenplanTagLaden = [&m](std::int32_t tag) {
    if (tag >= 1 && tag <= 7) m.WochenplanLaden(false, tag);
  };
  // A block's new name or colour in its cells, in place; each grid that
  // shows it repainted.
  h.BlockAnzeigeAktualisieren = [&m](std::int32_t blockID) {
    if (m.Grids.empty() || blockID <= 0) return;
    common::cBlock b;
    if (!b.LadenBlockID(blockID)) return;
    m.BlockAnzeigeAktualisieren(blockID, BlockAngaben{b.Name, b.Farbe, 0}, false, false, 0);
    for (int g = 0; g < m.RasterAnzahl(); ++g) {
      for (int z = 1; z < m.ZeilenAnzahl(g); ++z) {
        if (const TagesZelle* c = m.Zelle(g, z); c && c->BlockID == blockID) {
          m.Neuzeichnen(g);
          break;
        }
      }
    }
  };
  // No grids while no plan is shown.
  h.Tagesraster = [&m]() -> TagesRaster* { return m.Grids.empty() ? nullptr : &m; };
  // One day (1..7) or, for 0, all seven rebuilt from the tables.
  exchange::Dienste().TagNeuZeichnen = [&m](std::int32_t tag) {
    for (std::int32_t t = 1; t <= 7; ++t)
      if (tag == 0 || tag == t) m.BlockArrayAdd(t, 0);
    m.BlockArrayZeichnen();
  };
  // A replaced item changed the length of the block playing now.
  exchange::Dienste().TagesplanVerschieben = [&m](std::int32_t ab, std::int32_t differenz) {
    m.TagesplanVerschieben(ab, differenz);
  };
}

}  // namespace kavro::planner::weekplan
