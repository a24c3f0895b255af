#pragma once
// The device tab of the settings dialog without its widgets: saving the
// device in the fields into the device list "KavroDeck.ini" (checks first,
// then the keys, the reload and the selection here and in the main window),
// preparing a new device, deleting the selected one, the list box texts, the
// device type text and taking over what a connected device reported. The
// dialog hands in its fields, shows what comes back and focuses the field a
// failed check names; message boxes go through the box presenter.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Records.h"
#include "planner/settings/GeraeteEingaben.h"
#include "planner/settings/GeraeteTabZustand.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {

// Every slave of the device list whose master was section masterSektion
// belongs to no master afterwards (MasterDevice = -1).
platform::Result<void> SlavesLoesen(platform::IniFile& deck, std::int32_t masterSektion);

// The session's record of the open device takes the lead time, the time-out,
// the memory-reconciliation flag and the two editing switches of the
// device's entry in the reloaded list.
void SitzungsSatzUebernehmen(const common::RGeraet& geraet);

// What the tab calls outside itself, besides the main window's seam.
struct GeraeteTabHaken {
  // The archive folder chooser (btnArchivClick), opened after an archive
  // warning.
  std::function<void()> btnArchivClick;
  // Loads entry i of the list into the dialog's pages (GeraetKlick).
  std::function<void(int)> GeraetKlick;
  // After a save while a plan is open: the device session takes over the
  // open device's entry of the reloaded list. The session may put its own
  // here (a connection that keeps the time-out); the record is the default.
  std::function<void(const common::RGeraet&)> SitzungUebernehmen = SitzungsSatzUebernehmen;
};

// The fields of a new device and the choices the dialog shows for it. The
// dialog also empties the firmware, type, free-space and clock fields and
// disables "Löschen", the clock group, the reconciliation button, the
// send-plan and picture groups and the teletext and NIT pages.
struct NeuesGeraetVorlage {
  GeraeteEingaben Eingaben;  // automatic address, time-out 20, port 8339, lead time 30 s
  bool AbgleichAutomatisch = true;  // "Gerätespeicherabgleich automatisch durchführen": ticked, enabled
  std::vector<std::string> BildFormate;  // "HD", "SD 16:9", "SD 4:3"
  int BildFormatIndex = 2;               // "SD 4:3"
};

class GeraeteTab {
 public:
  GeraeteTabHaken Haken;
  GeraeteTabZustand Tab;

  // Checks the fields and writes the device; true when nothing was pending,
  // when it was saved, or when a new device was dropped with Cancel; false
  // when the dialog must stay (FokusFeld names the field). An empty archive
  // field gets the standard folder, and teletext editing is unticked for a
  // device without teletext: `e` shows both afterwards. schliessen: the dialog
  // is closing; every refusal offers Cancel, which drops the edit, and what
  // could not be written is dropped after its box.
  bool GeraetSpeichern(GeraeteEingaben& e, bool schliessen = false);
  GeraeteFeld FokusFeld() const { return fokus_; }

  // Clears the tab for a new device.
  NeuesGeraetVorlage NeuesGeraetVorbereiten();

  // Asks, then removes the selected device from the device list.
  void btnLoeschenClick();

  // The list box texts from the device array: prefix, blank, name, blank,
  // "Nr.:", blank, number.
  const std::vector<std::string>& Laden();
  const std::vector<std::string>& Eintraege() const { return eintraege_; }

  // The list box's selection: an index into the device array, -1 = none.
  int Auswahl() const { return auswahl_; }
  void AuswahlSetzen(int index) { auswahl_ = index; }

  // The type text; -1 takes the value from the device selected in the list
  // (controller kind and cluster size from its record, device code from its
  // section's DevCode).
  std::string GeraeteTypErmitteln(std::int32_t controlerArt = -1, std::int32_t clustergroesse = -1,
                                  std::int32_t devCode = -1,
                                  common::TPlayerTyp player = common::TPlayerTyp::P_None) const;

  // After a connection: entry i of the device array takes the controller
  // kind, firmware and player kind the session reports, and the file gets
  // them. A virtual session first fills its unknown values from the first
  // listed real device of the same number. False when a key could not be
  // written.
  bool GeraeteInfoUebernehmen(int i);

 private:
  bool sitzungNachSpeichern(const GeraeteEingaben& e, std::int32_t sektion);
  void listeNichtGespeichert(const std::string& grund);

  GeraeteFeld fokus_ = GeraeteFeld::Keins;
  std::vector<std::string> eintraege_;
  int auswahl_ = -1;
};

}  // namespace kavro::planner::settings
