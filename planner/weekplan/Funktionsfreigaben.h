#pragma once
// Which device functions the main window offers for the current device: the
// teletext, channel-picture and EPG controls, the editorial and individual
// views, start and halt, and the plan menus. One decision over the device's
// state; the window only applies it (GeraeteFunktionenAnzeigen,
// MenuesFreigeben, StartHaltAktualisieren).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavro::planner::weekplan {

struct FunktionsLage {
  bool planOffen = false;
  bool virtuell = false;
  std::int32_t extzugriff = 0;  // 0: this program; else an outside system
  bool SendeplanBearbeiten = true;
  bool VideotextBearbeiten = true;
  bool KanalbilderErlaubt = true;
  std::int32_t DevCode = 0;
  std::int64_t Speicherklasse = 1;
  bool CreateEPG = true;       // the device's EPG switch
  bool EPGBearbeiten = true;   // the device's operating mode allows EPG
  bool wochenplanGewaehlt = false;  // the week-plan choice has entries
  bool epgSchluesselAn = false;     // EPGFuerWochenplan of the chosen plan
  bool angehalten = false;
  bool Schreibschutz = false;
  bool sendeplanPanelSichtbar = false;
  bool menuesAn = false;  // the value MenuesFreigeben was last given
};

struct Funktionsfreigaben {
  bool videotextAn = false;
  bool kanalbilderAn = false;        // enabled and shown
  bool redaktionSichtbar = false;    // PanelRedaktion and its menus
  bool individuellSichtbar = false;  // PanelIndividuell and its menu
  bool sendeplanSchliessen = false;  // the plan panel must be closed
  bool epgAn = false;
  bool startSichtbar = false;
  bool haltSichtbar = false;
  bool startHaltAktiv = false;       // the buttons show their active pictures
  bool datenSichernAn = false;
  bool sendeplanSchliessenAn = false;  // menu "Sendeplan schließen"
  bool datenHolenAn = false;
  bool slaveAbgleichenAn = true;
  // The batch send makes each of its masters the current device in turn, so
  // it is offered only while no plan is open.
  bool stapelSendenAn = true;
  bool zeitEingabeSichtbar = true;   // the catalogue's time entry
  // MenuesFreigeben.
  bool katalogeAn = false;
  bool abspiellisteAn = false;
  bool transferKanalbilderAn = false;
};

// The EPG of the chosen week plan (SenderID up to 10000: a player's plan,
// above 200000: an external channel) may be edited: [EPG] of the device INI
// gives it "P", or another key that is not a player's ("P<digit>" of a
// player the device lacks counts as not a player) names it.
bool EPGFuerWochenplan(std::int32_t senderID, const std::map<std::string, std::string>& epgSektion,
                       const std::vector<std::int32_t>& player);

Funktionsfreigaben FunktionenEntscheiden(const FunktionsLage& lage);

}  // namespace kavro::planner::weekplan
