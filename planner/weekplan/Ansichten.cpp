/*
 * Maps a mode letter to six ticks, starting with only the transfer view on, which is also the
 * result for an unknown letter.
 */
#include "planner/weekplan/Ansichten.h"

namespace kavro::planner::weekplan {

PanelHaken AnsichtHaken(std::string_view b, const AnsichtEinstellungen& ini, bool sendeplanFrei) {
  PanelHaken h{};
  h[PanelUebertragung] = true;
  if (b == "R") {
    h[PanelSendeStatus] = ini.statusRedaktion;
    h[PanelSendePlan] = true;
    h[PanelBlock] = true;
  } else if (b == "I") {
    h[PanelSendeStatus] = ini.statusImport;
    h[PanelBlock] = h[PanelDatei] = h[PanelArbeitsplatz] = true;
  } else if (b == "M") {
    // Replaces the whole array, so here even the transfer view can be off.
    h = ini.individuell;
    h[PanelSendePlan] = ini.individuell[PanelSendePlan] && sendeplanFrei;
  } else if (b == "X") {
    h = {true, true, true, true, true, true};
    h[PanelSendePlan] = sendeplanFrei;
  }
  return h;
}

}  // namespace kavro::planner::weekplan
