#pragma once
// Clearing a play-out device back to an empty, defined state, and deleting
// its control data, for the maintenance dialog. Both work on the main
// window's current device through the device session; what failed comes
// back as text (clearing) or shows in the count (control data).
//
// Clearing: standard picture per player, play-out stopped by an instant
// script, every other content item and side file (".ini", ".ELG", ".txt",
// "BG") removed, an empty EPG (controller kind 14) or the old EPG files gone
// (kind 12), empty teletext pages, and a new device INI with only the
// standard picture numbers.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kavro::planner::settings {

class GeraeteTab;

// The progress box the clearing reports to (the "Löschen" box of the main
// window): unset members are skipped.
struct LeerenAnzeige {
  // Shows the box with its caption and its button's caption (disabled).
  std::function<void(const std::string& titel, const std::string& knopf)> Oeffnen;
  std::function<void(const std::string& text)> Text;
  std::function<void()> Schliessen;
};

// The pause after play-out was stopped (1 s). Empty: the default wait.
void LeerenPauseSetzen(std::function<void(std::chrono::milliseconds)> pause);

// Clears the current device. bVerbindungDa: the caller is connected already
// (else this connects and disconnects). bXMLSpeichern goes to the catalogue
// with each removed item. tab: the device tab whose entry of the current
// device takes over what the device reports. The collected error texts,
// one per line; empty when everything succeeded.
std::string GeraetLeeren(GeraeteTab& tab, bool bVerbindungDa = false, bool bXMLSpeichern = true,
                         const LeerenAnzeige& anzeige = {});

// The same clearing, telling besides its errors whether it reached the
// device's content: from then on the device's tables name clips it no
// longer holds.
struct LeerenErgebnis {
  std::string Fehler;
  bool InhaltAngefasst = false;
  // The new INI the device took (its bytes as the run left them on the
  // device); empty when the device took none.
  std::string NeueIni;
  std::string NeueIniName;  // its file name ("<number>.ini")
};
LeerenErgebnis GeraetLeerenLauf(GeraeteTab& tab, bool bVerbindungDa = false, bool bXMLSpeichern = true,
                                const LeerenAnzeige& anzeige = {});

// Erases the device's ".xml" files (bXML) and then its ".ztw" files (bZTW);
// how many were erased (0 for a virtual device or when no connection came).
std::int32_t SteuerDatenLoeschen(GeraeteTab& tab, bool bXML, bool bZTW);

// After another dialog disconnected the open device: selects entry i of the
// main window's device choice and connects as a first connection; the plan
// counts as open again when that worked, and the plan menus follow.
void AlteVerbindungWiederherstellen(std::int32_t i);

}  // namespace kavro::planner::settings
