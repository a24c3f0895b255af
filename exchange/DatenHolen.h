#pragma once
// Opening the plan of the device chosen in the main window ("Daten holen"):
// archive checks, connect, where the tables come from, the memory and file
// lists, the tables, the catalogue brought in line with device and archive,
// the players' script state, the channel pictures, the teletext set-up, the
// device clock, the network table, the backups, and the disconnect. The
// steps live in the DatenHolen* units beside this one; the windows take part
// through PlanDienste hooks.
#include <string>

#include "exchange/SitzungsAnzeige.h"

namespace kavro::exchange {

struct DatenHolenAuftrag {
  std::int32_t geraeteIndex = -1;       // index into Zustand().oGeraete; -1: none chosen
  bool videotextEinstellungen = false;  // open the teletext settings at the end
  SitzungsAnzeige* anzeige = nullptr;   // message line and gauge of the caller
};

enum class DatenHolenErgebnis {
  Geoeffnet,
  KeinGeraet,             // nothing chosen (text 1279)
  GeraetNichtGesetzt,     // the chosen device could not be made current
  ArchivImProgramm,       // archive inside the program or Data (text 2484)
  ArchivNichtSchreibbar,  // text 1549
  NichtVerbunden,
  ErstverbindungFehlt,    // virtual device without a slot mode in its archive (text 2393)
  OfflineAbgeschaltet,    // "OfflineArbeiten" switched off; the settings open
  KeineRechte,            // neither plan nor teletext editing (text 1900)
  ArchivGeteilt,          // another device's INI in the archive, Cancel (text 652)
  MischformelAbgebrochen,
};

DatenHolenErgebnis DatenHolen(const DatenHolenAuftrag& auftrag);

// Enables "Daten holen", the teletext menu and panel, and clears the status.
void HolenMenuesFreigeben();

// The button "Daten holen": pending jobs first (ProofAuftrag), then the plan.
// False when the operator kept the old plan.
bool imgHolenClick(const DatenHolenAuftrag& auftrag);

}  // namespace kavro::exchange
