#pragma once
// Slave reconciles in the background: one thread per slave runs KavroSync's
// slave reconcile (the slave takes the master's content from the master's
// archive) and reports through its own fields. The threads are kept in the
// process-wide list `SlaveThreads`, which the main window's timer polls: a
// thread that has started and no longer runs is taken over (joined and
// dropped from the list).
#include "common/Records.h"
#include "devicelink/LinkSettings.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavro::exchange {

class TThreadSlaveAbgleichen {
 public:
  TThreadSlaveAbgleichen(common::RGeraet master, common::RGeraet slave, bool allesAbgleichen);
  ~TThreadSlaveAbgleichen();
  TThreadSlaveAbgleichen(const TThreadSlaveAbgleichen&) = delete;
  TThreadSlaveAbgleichen& operator=(const TThreadSlaveAbgleichen&) = delete;

  // Created suspended; Resume starts the run (once).
  void Resume();
  // Waits for the end of the run.
  void Warten();

  const common::RGeraet Master;
  const common::RGeraet Slave;
  const bool AllesAbgleichen;
  // Before KavroSync the slave is taken back from a killed session of this
  // PC that still holds it (a run made again at the next start).
  bool HaltLoesen = false;
  // The transfer run's Cancel: KavroSync is asked to end.
  std::atomic<bool> Abbrechen{false};
  std::atomic<bool> Gestartet{false};
  std::atomic<bool> Laeuft{false};
  std::atomic<bool> Fehlgeschlagen{false};
  std::string Ergebnis() const;
  // The run's protocol folder while it runs, then its protocol file.
  std::string ProtokollPfad() const;

 private:
  void Execute();

  const std::string app_;  // the App folder when the thread was made
  // The per-user data folder, where the run keeps its record while it runs.
  const std::string datenUser_;
  const devicelink::LinkSettings linkEinstellungen_;
  mutable std::mutex sperre_;
  std::string ergebnis_;
  std::string protokollPfad_;
  std::thread thread_;
};

// The list of slave threads of this process.
class SlaveThreadListe {
 public:
  void Hinzufuegen(std::unique_ptr<TThreadSlaveAbgleichen> thread);
  // The threads that started and ended, joined and taken out of the list.
  std::vector<std::unique_ptr<TThreadSlaveAbgleichen>> FertigeUebernehmen();
  std::size_t Anzahl() const;
  // A thread of the list has started and not yet ended.
  bool LaeuftNoch() const;
  // Drops the threads for which `weg` answers true: they are no longer taken
  // over. A dropped thread still running is not waited for here; it ends on
  // its own and is joined by a later FertigeUebernehmen or AlleBeenden.
  // The number dropped.
  std::size_t Entfernen(const std::function<bool(const TThreadSlaveAbgleichen&)>& weg);
  // The transfer run was cancelled: every running thread's KavroSync is
  // asked to end.
  void AlleAbbrechen();
  // Waits for every thread and empties the list (the program ends, tests).
  void AlleBeenden();

 private:
  mutable std::mutex sperre_;
  std::vector<std::unique_ptr<TThreadSlaveAbgleichen>> threads_;
  std::vector<std::unique_ptr<TThreadSlaveAbgleichen>> entfernt_;  // dropped, maybe still running
};
SlaveThreadListe& SlaveThreads();

// The command line of one slave reconcile: one argument per pair, values as
// they are (no quotes: the program gets them as separate arguments).
std::vector<std::string> SlaveAbgleichArgumente(const common::RGeraet& master, const common::RGeraet& slave,
                                                bool allesAbgleichen, const std::string& protokollPfad);

// Starts a slave reconcile for every slave of the current device (a slave
// of the device list, not worked offline, whose master is the current
// device's section), 2 s apart.
void SlaveAbgleichStarten();

// The wait between two starts; empty: the default sleep. Tests put in their own.
using SlaveAbgleichPause = std::function<void(std::chrono::milliseconds)>;
void SlaveAbgleichPauseSetzen(SlaveAbgleichPause pause);

}  // namespace kavro::exchange
