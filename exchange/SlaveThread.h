#pragma once
// The KavroSync runs of the slave reconcile dialog and of the batch send:
// one TSlaveThread performs, in this order, a slave reconcile, a master
// check and a master reconcile, each when its mode is set. The threads are
// kept in the process-wide list SlaveDialogThreads(), which the dialog's
// one-second timer polls (SlaveDialog::TimerTick): a thread that is Fertig
// is taken over on the user-interface thread and its result written into
// the cell that asked for it.
//
// Display changes a thread wants while it runs (status line, buttons,
// cursor) go through Anzeige; the window hands them to its own thread with
// a queued call, so the callback never touches a widget directly.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kavro::exchange {

// What a running thread asks the window to show.
struct SlaveThreadAnzeige {
  std::optional<std::string> status;          // the master status line
  std::optional<bool> datenSendenAn;          // "Daten Senden"
  std::optional<bool> masterAbgleichenAn;     // "Master abgleichen"
  std::optional<bool> sanduhr;                // hourglass cursor
};

// Master check exit codes that ask for a master reconcile.
inline constexpr int kMasterAbgleichEmpfohlen1 = 3004;
inline constexpr int kMasterAbgleichEmpfohlen2 = 3005;

class TSlaveThread {
 public:
  TSlaveThread();
  ~TSlaveThread();
  TSlaveThread(const TSlaveThread&) = delete;
  TSlaveThread& operator=(const TSlaveThread&) = delete;

  // Created suspended; Resume starts the run (once). Set the fields first.
  void Resume();
  void Warten();

  bool SlaveModus = false;
  bool MasterPruefenModus = false;
  bool MasterAbgleichModus = false;
  std::int32_t MasterNr = 0;
  std::int32_t SlaveNr = 0;
  bool AllesAbgleichen = false;
  std::string PlaySCRDat1;  // optional play-script file for the slave
  std::string Archiv;       // the master's archive folder
  bool Abgleichmodus = false;  // device memory taken from the archive
  bool MasterOffline = false;  // master check: the master is worked offline
  // The grid cell that shows Ergebnis once the thread is taken over.
  std::function<void(int zeile, int spalte, const std::string& text)> Gitter;
  int Zeile = -1;
  int Spalte = -1;
  // Display requests while the thread runs (called on the thread).
  std::function<void(const SlaveThreadAnzeige&)> Anzeige;

  // Set false at the start and true at the end of the run; the timer clears
  // it again once it has taken the thread over.
  std::atomic<bool> Fertig{false};
  bool Gestartet() const;

  // Results, valid once Fertig.
  std::string Ausgabe() const;
  int ExitCode() const;
  std::string Ergebnis() const;
  // Why the slave run could not write or start, as it said on its standard
  // error (empty when it said nothing of that).
  std::string Gruende() const;
  // The slave run's protocol file: App/Data/<stamp>/SlaveAbgleich<n>.txt.
  std::string ProtokollPfad() const;

 private:
  void Execute();
  // One KavroSync run; false when it could not be started (text in fehler).
  bool ausfuehren(const std::vector<std::string>& argumente, std::string& fehler);
  void anzeigen(const SlaveThreadAnzeige& a) const;
  void MasterPruefen();
  void MasterAbgleich();

  const std::string app_;
  mutable std::mutex sperre_;
  std::string ausgabe_;
  std::string gruende_;       // of the last run
  std::string slaveGruende_;  // of the slave run
  int exitCode_ = 0;
  std::string ergebnis_;
  std::string protokollPfad_;
  bool gestartet_ = false;
  std::thread thread_;
};

// The command lines, one element per pair with the values as they are.
std::vector<std::string> SlaveLaufArgumente(std::int32_t master, std::int32_t slave, const std::string& archiv,
                                            bool alles, const std::string& playScr, bool abgleichmodus,
                                            const std::string& protokollPfad);
std::vector<std::string> MasterPruefenArgumente(std::int32_t master, const std::string& archiv, bool offline);
std::vector<std::string> MasterAbgleichArgumente(std::int32_t master, const std::string& archiv,
                                                 bool abgleichmodus);

// The threads of the slave dialog and the batch send.
class TSlaveThreadListe {
 public:
  TSlaveThread* Hinzufuegen(std::unique_ptr<TSlaveThread> thread);
  std::size_t Anzahl() const;
  bool Leer() const { return Anzahl() == 0; }
  // The threads whose Fertig is set, in list order (still in the list).
  std::vector<TSlaveThread*> Fertige() const;
  // Joins the thread and takes it off the list.
  void Entfernen(TSlaveThread* thread);
  // A thread of this master that runs the master check.
  TSlaveThread* MasterPruefung(std::int32_t master) const;
  // Waits for every thread and empties the list (program end, tests).
  void AlleBeenden();

 private:
  mutable std::mutex sperre_;
  std::vector<std::unique_ptr<TSlaveThread>> threads_;
};
TSlaveThreadListe& SlaveDialogThreads();

}  // namespace kavro::exchange
