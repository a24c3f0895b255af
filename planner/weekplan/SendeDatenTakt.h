#pragma once
// The main window's 100 ms UI-state tick as a decision over a snapshot of
// the window, the device session and the transfer list: it settles the three
// pending-change flags (bPlaySCRVeraltet, bDatenGeaendert,
// bVideotextGeaendert) in the plan state and says which send controls to
// enable, which jobs to queue in the transfer list, which picture the mode
// and halt buttons show and whether finished slave reconciles are taken
// over. The window fills the snapshot, calls SendeDatenTick and applies the
// answer; a tick that changes nothing answers with empty optionals.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange/PlanZustand.h"

namespace kavro::planner::weekplan {

// One row of the transfer list as the tick reads it.
struct TaktAuftrag {
  bool Wartet = false;         // selected for the next run and not worked off yet
  bool Uebertragen = false;    // done
  bool SlaveAbgleich = false;  // a slave reconcile row
  std::int32_t SlaveIndex = 0;  // its slave's device-list section
};

// One configured device as the tick reads it.
struct TaktGeraet {
  std::int32_t Sektion = 0;  // n of [Geraet<n>]
  std::string Name;
  bool Master = false;
  bool Slave = false;
  bool OfflineArbeiten = false;
  std::int32_t MasterDevice = -1;
  bool VideoTextBearbeiten = false;
};

struct SendeDatenEingabe {
  bool GeraetWirdGeleert = false;   // the settings dialog clears a device (TLoeschen)
  bool TransferFensterDa = false;   // the transfer window exists
  bool ProgrammBeenden = false;
  bool PlanOffen = false;
  bool Wiederherstellung = false;   // a restore runs
  bool Schreibschutz = false;       // the plan is open read-only
  bool Virtuell = false;
  bool Verbunden = false;           // the device session is connected or being connected
  bool Angehalten = false;          // play-out halted
  bool TransferLaeuft = false;      // a file transfer runs
  bool LadenAn = false;             // the transfer window's load button, now
  bool TransferPanelAn = false;     // the transfer window's send panel, now
  bool SendenPanelAn = false;       // the main window's send panel, now (E)
  bool PanelHolenAn = false;
  bool TransferAnsicht = false;     // "Datei-Übertragung" ticked: the main window shows the transfer view
  bool GridsNeuZeichnen = false;    // a repaint of the day grids was asked for
  std::int32_t VirtuellTag = -1;    // what the mode picture shows now: 1 virtual, 0 real, -1 nothing yet
  std::int32_t GewaehltesGeraet = -1;  // index into Geraete of the device choice
  std::vector<TaktGeraet> Geraete;
  std::vector<TaktAuftrag> Auftraege;  // rows 1.. of the transfer list
};

// What survives between ticks: the halt button's tick count (0..10) and its
// phase (0: the active picture next, 1: the inactive picture next).
struct SendeDatenTaktZustand {
  std::int32_t HaltZaehler = 0;
  std::int32_t HaltPhase = 0;
};

// A job the transfer list gets; for a slave reconcile the slave.
struct TaktNeuerAuftrag {
  std::string Text;  // "Gerätedaten aktualisieren" or "Slave abgleichen "<name>""
  bool GeraeteDaten = false;
  std::optional<TaktGeraet> Slave;
};

struct SendeDatenAusgabe {
  bool Nichts = false;  // the tick did nothing at all
  std::optional<bool> LadenAn;          // the transfer window's load button
  std::optional<bool> TransferPanelAn;  // its send panel and send picture
  bool GridsNeuZeichnen = false;
  std::optional<std::int32_t> VirtuellBild;  // 1 virtual picture and hint 2563, 0 real and 2564
  bool VerbindenAus = false;                 // menVerbinden disabled
  std::optional<bool> SendenPanelAn;         // main window's send panel
  std::optional<bool> MenSendenAn;           // "Daten Senden"
  std::optional<bool> TransferSendenBild;    // the transfer window's send picture: true active
  // Slave sections whose not-done reconcile rows leave the transfer list
  // before their new job is queued.
  std::vector<std::int32_t> SlaveZeilenEntfernen;
  std::vector<TaktNeuerAuftrag> NeueAuftraege;
  bool TransferFensterZeigen = false;  // show and raise the transfer window after queuing
  std::optional<std::int32_t> HaltBild;  // 1 active picture, 0 inactive picture
  bool SlaveThreadsUebernehmen = false;
};

// One tick. Reads and writes the pending-change flags (and the send reason)
// of plan, the halt blink of zustand.
SendeDatenAusgabe SendeDatenTick(const SendeDatenEingabe& e, SendeDatenTaktZustand& zustand,
                                 exchange::PlanZustand& plan);

}  // namespace kavro::planner::weekplan
