#pragma once
// The view modes of the main window's view area: which of the six docked
// views a mode letter ticks ("R" editorial, "I" import, "M" individual,
// "X" all). The per-PC keys of the views are BenutzerEinstellungen's
// (PanelSichtbar, PanelBreite).
#include <array>
#include <string>
#include <string_view>

namespace kavro::planner::weekplan {

// The dockable views in the order of the panel list.
enum PanelNr : int {
  PanelArbeitsplatz = 0,
  PanelDatei = 1,
  PanelBlock = 2,
  PanelSendePlan = 3,
  PanelSendeStatus = 4,
  PanelUebertragung = 5,
  PanelAnzahl = 6,
};

// The component names of the views, by PanelNr.
inline constexpr std::array<const char*, PanelAnzahl> kPanelNamen = {
    "PanelKatalogArbeitsplatz", "PanelKatalogDatei", "PanelKatalogBlock",
    "PanelSendePlan",           "PanelSendeStatus",  "PanelDateiUebertragung"};

// [Anzeige] values a mode reads (with their defaults).
struct AnsichtEinstellungen {
  bool statusRedaktion = true;  // PanelSendeStatus_Redaktion
  bool statusImport = false;    // PanelSendeStatus_Import
  // Mode Individuell: the six booleans named like the panels.
  std::array<bool, PanelAnzahl> individuell = {true, true, true, true, true, true};
};

using PanelHaken = std::array<bool, PanelAnzahl>;

// The ticks of the mode; sendeplanFrei: the "Sendeplan" entry is enabled.
PanelHaken AnsichtHaken(std::string_view buchstabe, const AnsichtEinstellungen& ini, bool sendeplanFrei);

}  // namespace kavro::planner::weekplan
