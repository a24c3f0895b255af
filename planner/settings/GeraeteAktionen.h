#pragma once
// The device tab's actions that reach the device, without their widgets:
// setting the device clock to the PC time, and reading free space, firmware
// and clock (the free-space button). While the device's plan is open they
// reconnect to it; otherwise they make the selected entry the main window's
// device, connect as a first connection and reset the session afterwards.
#include <cstdint>
#include <optional>
#include <string>

#include "planner/settings/GeraeteUhr.h"

namespace kavro::planner::settings {

class GeraeteTab;

// What the free-space button read, for the tab's fields.
struct GeraeteInfo {
  std::string FreierSpeicher;  // as a whole number
  std::string Firmware;
  std::string TypText;
  std::string Adresse;         // the address the session found (automatic address search)
  bool SendeplanDatenaustausch = false;
  bool VideotextDatenaustausch = false;
  std::string GeraeteZeit;     // the device clock field; empty when the text did not parse
};

class GeraeteAktionen {
 public:
  GeraeteAktionen(GeraeteTab& tab, GeraeteUhr& uhr) : tab_(tab), uhr_(uhr) {}

  // btnZeitSetzenClick: asks (584/585), connects, sets the device clock to
  // the PC time plus `zeitVariable` seconds (0 when it is no whole number)
  // and disconnects. True when the clock was set; the tab then waits a second
  // and refreshes free space and clock. A read-only connection (another PC
  // holds the device) is only disconnected.
  bool ZeitSetzen(const std::string& zeitVariable);

  // btnDiskFreeClick after the tab saved the device: what the device
  // reports, or nothing when no connection came (or the open plan's session
  // may not connect now).
  std::optional<GeraeteInfo> InfoLesen();

 private:
  // Connects for an action: the open plan's device, or the selected entry.
  bool verbinden(int textPlanOffen, int textPlanZu);
  // Disconnects and gives the main window its device back.
  void zurueck(bool planOffen);

  GeraeteTab& tab_;
  GeraeteUhr& uhr_;
  std::int32_t hauptfensterIndex_ = -1;
};

}  // namespace kavro::planner::settings

namespace kavro::planner::settings {

// The box "Gerätespeicherabgleich automatisch durchführen" was clicked: the
// selected device's record and [Geraet<n>] GeraeteSpeicherAbgleichen take the
// state at once, and so does the session when it is the main window's
// current device. False when the key could not be written.
bool GeraeteSpeicherAbgleichSetzen(const GeraeteTab& tab, bool ein);

// Connects for a device action of the settings dialog: with a plan open,
// again to the open device as it is (a set-up would reset the session under
// the plan: its clock, status poll and close); else the main window's chosen
// device, set up first. True when connected.
bool AktionVerbinden(bool planOffen);

}  // namespace kavro::planner::settings
