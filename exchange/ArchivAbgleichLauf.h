#pragma once
// The transfer jobs that carry no file, as the run works them in their row:
//   - the archive reconcile runs KavroSync against the current device and
//     its archive, then reconnects and fetches the device's lists again;
//   - the device update saves and sends the plan data with the play script;
//   - the slave reconcile starts a background reconcile thread for one
//     slave; its row stays busy until the main window's timer takes the
//     finished thread over (SlaveAbgleicheUebernehmen).
// Results land in the job's marks and status cell; nothing is thrown.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::exchange {

class Auftragsliste;
class SitzungsAnzeige;

// KavroSync's arguments for the archive reconcile of the device: one
// element per pair, values as they are.
std::vector<std::string> ArchivAbgleichArgumente(const common::RGeraet& geraet, std::int32_t indexMaster);

// What the status cell shows after KavroSync ended: exit code 1 .. 2999 is a
// failure ("Fehler beim Archiv-Abgleich:" + the code's text); 0 and 3000 up
// are success ("Archiv-Abgleich ok:" + the code's text, or the standard
// output for 0).
struct ArchivAbgleichErgebnis {
  bool ok = false;
  std::string statusText;
};
ArchivAbgleichErgebnis ArchivAbgleichAuswerten(std::uint32_t exitCode, const std::string& ausgabe);

// The archive reconcile of the row's job.
void ArchivAbgleichen(Auftragsliste& liste, int zeile, SitzungsAnzeige* anzeige);
// The device update of the row's job.
void GeraeteAktualisieren(Auftragsliste& liste, int zeile, SitzungsAnzeige* anzeige = nullptr);
// What stops a slave reconcile whose row came up during its pause: the
// run's Cancel, or a termination request of the program.
enum class SlaveStartHalt { Keiner, Abbruch, Ende };

enum class SlaveStart {
  Gestartet,    // the thread runs; the row stays busy
  SlaveFehlt,   // the job's slave is not in the device list: the row is in error
  Abgebrochen,  // the run was cancelled during the pause: nothing started
  // The program ends: nothing started; the run is noted as one broken off,
  // which the next start makes again, and Log.txt names it.
  Verschoben,
};

// Starts the slave reconcile of the row's job after the pause (1 s), unless
// `halt` (asked after the pause) stops it.
SlaveStart SlaveAbgleichStartenFuer(Auftragsliste& liste, int zeile,
                                    const std::function<void(std::chrono::milliseconds)>& pause,
                                    const std::function<SlaveStartHalt()>& halt = {});

}  // namespace kavro::exchange
