/*
 * Turns a snapshot of device and plan state into the set of controls the window may offer. Nothing
 * is stored between calls, so a changed input needs a new decision. The EPG check is a separate
 * step whose answer enters the decision as epgSchluesselAn.
 */
#include "planner/weekplan/Funktionsfreigaben.h"

#include "common/SonderInhalte.h"

#include <algorithm>

namespace kavro::planner::weekplan {

namespace {

// "P3" passes only when player holds 3; "P" alone or "Px" gives false.
bool spielerSchluessel(const std::string& j, const std::vector<std::int32_t>& player) {
  if (j.size() < 2 || j[0] != 'P' || j[1] < '0' || j[1] > '9') return false;
  const std::int32_t nr = j[1] - '0';
  return std::find(player.begin(), player.end(), nr) != player.end();
}

}  // namespace

bool EPGFuerWochenplan(std::int32_t senderID, const std::map<std::string, std::string>& epgSektion,
                       const std::vector<std::int32_t>& player) {
  std::string k;
  // SenderID 0 becomes "P1". Negative IDs and those from 10001 to 200000 leave k empty, which ends
  // in false.
  if (senderID >= 0 && senderID <= 10000)
    k = "P" + std::to_string(senderID + 1);
  else if (senderID > 200000)
    k = common::SonderNrInKennung(senderID - 200000);
  if (k.empty()) return false;
  if (auto it = epgSektion.find(k); it != epgSektion.end() && it->second == "P") return true;
  for (const auto& [j, wert] : epgSektion) {
    if (wert != "P" + k) continue;
    if (j.empty() || j[0] != 'P' || spielerSchluessel(j, player)) return true;
  }
  return false;
}

Funktionsfreigaben FunktionenEntscheiden(const FunktionsLage& l) {
  Funktionsfreigaben f;
  const bool extern_ = l.extzugriff != 0;
  const bool videotext = l.VideotextBearbeiten && !extern_;
  const bool epgSchalter = l.CreateEPG && !extern_;

  // Without a plan this is true whatever the other values are; with one it needs
  // VideotextBearbeiten and no outside access.
  f.videotextAn = !l.planOffen || ((videotext && (l.planOffen || l.virtuell)) && !extern_);
  f.kanalbilderAn = l.planOffen && l.SendeplanBearbeiten && videotext && l.KanalbilderErlaubt && !extern_ &&
                    l.DevCode != 211;
  if (l.planOffen) {
    f.redaktionSichtbar = l.Speicherklasse != 1 && !extern_;
    f.individuellSichtbar = !(l.Speicherklasse == 1 && l.DevCode == 211);
    // Asks for closing only while the panel is shown and at least one view is withheld;
    // Speicherklasse 1 with DevCode 211 withholds both.
    f.sendeplanSchliessen = (!f.redaktionSichtbar || !f.individuellSichtbar) && l.sendeplanPanelSichtbar;
  }
  f.epgAn = (l.planOffen || l.virtuell) && epgSchalter && l.EPGBearbeiten && l.wochenplanGewaehlt &&
            l.epgSchluesselAn;

  // Start and halt.
  if (!extern_ && l.planOffen && !l.Schreibschutz) {
    // The two are opposites, so one button shows at a time; outside access, a write-protected plan
    // or no plan hides both.
    f.startSichtbar = l.angehalten;
    f.haltSichtbar = !l.angehalten;
  }
  f.startHaltAktiv = !l.virtuell;

  f.datenSichernAn = l.planOffen;
  f.sendeplanSchliessenAn = l.planOffen;
  f.datenHolenAn = !l.planOffen;
  f.slaveAbgleichenAn = l.planOffen;
  f.stapelSendenAn = !l.planOffen;
  f.zeitEingabeSichtbar = l.planOffen;

  f.katalogeAn = l.menuesAn;
  f.abspiellisteAn = l.SendeplanBearbeiten;
  f.transferKanalbilderAn = l.menuesAn && l.KanalbilderErlaubt;
  return f;
}

}  // namespace kavro::planner::weekplan
