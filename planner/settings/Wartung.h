#pragma once
// The operations of the maintenance dialog without its widgets: restarting
// the device, deleting its editorial or teletext files, and initialising it
// (clearing, then deleting its control data). Each asks first through the
// box presenter and works on the device selected in the settings dialog's
// list (the tab), which becomes the main window's chosen device.
#include <optional>
#include <string>

#include "planner/settings/GeraetLeeren.h"

namespace kavro::planner::settings {

class GeraeteTab;

// The device selected in the tab's list works virtually (without a device);
// without a selection, the session's device.
bool AuswahlVirtuell(const GeraeteTab& tab);

// "Gerät initialisieren" may be pressed: no device plan is open and the
// selected device is not virtual.
bool GeraetLeerenMoeglich(bool planOffen, bool virtuell);
// "Daten löschen" may be pressed: at least one of the two boxes is ticked.
inline bool SteuerdatenLoeschenMoeglich(bool xml, bool ztw) { return xml || ztw; }

enum class ResetErgebnis {
  Abgelehnt,       // the operator said No
  KeineVerbindung,  // the connection failed or the open plan is write-protected
  Fehlgeschlagen,  // the device refused the reset (text 592 shown)
  Neustart,        // the device restarts
};

// Restarts the selected device (reset mode 0) after asking (590/591).
ResetErgebnis WartungReset(GeraeteTab& tab);

// Deletes the device's ".xml" (xml) and ".ztw" (ztw) files after asking
// (1486/1487) and tells the count (1489/1490); nothing when no box is ticked
// or the operator said No.
std::optional<std::int32_t> WartungSteuerdatenLoeschen(GeraeteTab& tab, bool xml, bool ztw);

// Initialises the selected device after asking (1876/1877): clears it, then
// deletes its control data with the archive path emptied meanwhile. The text
// for the clearing window: 1878 on success, else 1880, a line break and the
// collected errors. A clearing that failed after it reached the device's
// content deletes the control data too: tables naming clips the device no
// longer holds would show every block empty. Nothing when the operator said
// No, a plan is open or the device is virtual.
std::optional<std::string> WartungGeraetLeeren(GeraeteTab& tab, bool planOffen, bool virtuell,
                                               const LeerenAnzeige& anzeige = {});

}  // namespace kavro::planner::settings
