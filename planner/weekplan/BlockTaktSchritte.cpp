/*
 * Decides what the block timer changes as time passes and leaves the drawing to the window.
 * LokaleEnden and HeuteGridNachfuehren alter the plan state or today's rows in place and report
 * what happened, while JetztMarke and LaufendeZelle just compute or look up.
 */
#include "planner/weekplan/BlockTaktSchritte.h"

#include <algorithm>

#include "planner/weekplan/Pixelmass.h"

namespace kavro::planner::weekplan {

LokalesEnde LokaleEnden(exchange::PlanZustand& plan, std::int32_t jetzt, bool eintragBeginntJetzt) {
  common::TAktuellerBlock& m = plan.ManuellerBlock;
  // Strictly less: a manual block whose end is exactly now lasts one more tick. It is tested first
  // and hides a starting entry in the same call.
  if (m.ScriptNr != 0 && m.Ende < jetzt) {
    m.ScriptNr = 0;
    return LokalesEnde::ManuellBeendet;
  }
  if (eintragBeginntJetzt) {
    plan.LaufenderBlock.ScriptNr = 0;
    plan.LaufenderBlock.Name.clear();
    return LokalesEnde::EintragBeginnt;
  }
  return LokalesEnde::Nichts;
}

std::vector<MarkenLinie> JetztMarke(int links, int breite, int zeile, int groesse) {
  std::vector<MarkenLinie> linien;
  if (groesse < 0) return linien;
  // With groesse 10, links 0 and breite 60, x is 45; the lines grow from length 0 to 5 at row
  // zeile and shrink back to 0.
  const int x = links + breite - groesse / 2 - 10;
  const int mitte = groesse / 2;
  for (int i = 0; i <= groesse; ++i) {
    const int laenge = i <= mitte ? i : groesse - i;
    linien.push_back({x, x + laenge, zeile - groesse / 2 + i});
  }
  return linien;
}

HeuteGrid HeuteGridNachfuehren(TagesGrid& heute, std::int32_t jetzt, std::int32_t zoom, bool ohneStatus) {
  auto& z = heute.Zeilen;
  if (z.size() <= 2) return HeuteGrid::Nichts;
  if (ohneStatus && z.size() > 3) {
    const TabellenObjekt& naechste = z[3].Objekt;
    if (naechste && naechste->BlockID > 0 && naechste->Zeit <= jetzt) return HeuteGrid::NeuAufbauen;
  }
  if (z[2].Hoehe <= 0) return HeuteGrid::Nichts;
  // The filler takes up the pixels to now, as the grid is built.
  const std::int32_t ziel = std::max(ZeitInPixel(jetzt, zoom) - iKopfHoehe, 0);
  const std::int32_t d = ziel - TagesGrid::Belegt(z[1].Hoehe);
  if (d <= 0) return HeuteGrid::Nichts;
  const TabellenObjekt& laufend = z[2].Objekt;
  const bool vorbei = laufend && laufend->iEnde < jetzt;
  // While the block still plays, its row is not shrunk away: 12 pixels with d 5 become 7, but with
  // d 12 they stay. Once its end has passed, the row may drop to 0.
  if (z[2].Hoehe <= d && !vorbei) return HeuteGrid::Nichts;
  z[1].Hoehe = ziel - 1;
  z[2].Hoehe = std::max(z[2].Hoehe - d, 0);
  return HeuteGrid::Geschrumpft;
}

TabellenObjekt LaufendeZelle(const TagesGrid& heute, const common::TAktuellerBlock& aktuell) {
  // Cells without an entry have ID 0 and could otherwise match.
  if (aktuell.ScriptNr == 0) return nullptr;
  for (const GridZeile& z : heute.Zeilen) {
    const TabellenObjekt& o = z.Objekt;
    if (o && o->ID == aktuell.ScriptNr && o->Zeit == aktuell.Beginn && !o->bFortsetzung) return o;
  }
  return nullptr;
}

}  // namespace kavro::planner::weekplan
