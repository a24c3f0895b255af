/*
 * Runs KavroSync as a child process on a background thread and keeps the outcome until the list's
 * owner collects it. The fields must be set before Resume, because Execute reads them without a
 * lock. Execute goes through the chosen modes in a fixed order, each by way of ausfuehren, which
 * overwrites the exit code, output and reasons of the run before. sperre_ guards these results and
 * is not recursive, so neither ausfuehren nor a getter may be called while it is held. The list
 * owns the threads and joins them when they are taken off.
 */
#include "exchange/SlaveThread.h"

#include "common/DatenLog.h"
#include "common/ProcessRunner.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "common/texts/FehlerCodes.h"
#include "exchange/RedundanzRegeln.h"
#include "platform/Process.h"

#include <algorithm>
#include <filesystem>

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

std::string eins(bool b) { return b ? "1" : "0"; }

}  // namespace

// For master 12 and slave 7 the list starts with "Master=12", "Slave=7". Each pair is one element
// of its own, so a path with spaces needs no quoting here. The play script and the protocol folder
// are left out when empty instead of being passed without a value.
std::vector<std::string> SlaveLaufArgumente(std::int32_t master, std::int32_t slave, const std::string& archiv,
                                            bool alles, const std::string& playScr, bool abgleichmodus,
                                            const std::string& protokollPfad) {
  std::vector<std::string> a = {"Master=" + std::to_string(master),
                                "Slave=" + std::to_string(slave),
                                "Archiv=" + archiv,
                                "SlaveAbgleichen=1",
                                "Protokoll=1",
                                "Fenster=1",
                                "Schliessen=1",
                                "AllesAbgleichen=" + eins(alles)};
  if (!playScr.empty()) a.push_back("PlaySCRDat1=" + playScr);
  a.push_back("GeraetespeicherAusArchiv=" + eins(abgleichmodus));
  // Without a folder of its own KavroSync writes its protocol into a fresh
  // dated folder nobody could find to offer it after a failure.
  if (!protokollPfad.empty()) a.push_back("ProtokollPfad=" + protokollPfad);
  return a;
}

// offline arrives inverted: a master worked offline gives "GeraetespeicherAusArchiv=0", otherwise
// 1. Slave=0 takes the place of a slave number, as in the master reconcile.
std::vector<std::string> MasterPruefenArgumente(std::int32_t master, const std::string& archiv, bool offline) {
  return {"Master=" + std::to_string(master),
          "Slave=0",
          "Archiv=" + archiv,
          "MasterAbgleichPruefen=1",
          "Protokoll=1",
          "Fenster=1",
          "Schliessen=1",
          "GeraetespeicherAusArchiv=" + eins(!offline),
          "MasterAbgleichAnzahlAnzeigen=0",
          "BlindDateienIgnorieren=0"};
}

std::vector<std::string> MasterAbgleichArgumente(std::int32_t master, const std::string& archiv,
                                                 bool abgleichmodus) {
  return {"Master=" + std::to_string(master),
          "Slave=0",
          "Archiv=" + archiv,
          "MasterAbgleichen=1",
          "Protokoll=1",
          "Fenster=1",
          "Schliessen=1",
          "GeraetespeicherAusArchiv=" + eins(abgleichmodus)};
}

TSlaveThread::TSlaveThread() : app_(common::Zustand().pfad.App) {}

// Joining here is required: destroying a std::thread that is still joinable ends the program. The
// destructor therefore blocks until a running KavroSync has returned.
TSlaveThread::~TSlaveThread() { Warten(); }

void TSlaveThread::Resume() {
  std::lock_guard lock(sperre_);
  // gestartet_ stays set after Warten has taken thread_ away, so an object runs once and a second
  // Resume does nothing.
  if (thread_.joinable() || gestartet_) return;
  gestartet_ = true;
  thread_ = std::thread([this] { Execute(); });
}

void TSlaveThread::Warten() {
  // The handle is moved out under the lock but joined without it. The run needs sperre_ to store
  // its results, so joining while holding it would deadlock. A later call finds nothing joinable
  // and returns.
  std::thread t;
  {
    std::lock_guard lock(sperre_);
    t = std::move(thread_);
  }
  if (t.joinable()) t.join();
}

bool TSlaveThread::Gestartet() const {
  std::lock_guard lock(sperre_);
  return gestartet_;
}

std::string TSlaveThread::Ausgabe() const {
  std::lock_guard lock(sperre_);
  return ausgabe_;
}

int TSlaveThread::ExitCode() const {
  std::lock_guard lock(sperre_);
  return exitCode_;
}

std::string TSlaveThread::Ergebnis() const {
  std::lock_guard lock(sperre_);
  return ergebnis_;
}

std::string TSlaveThread::Gruende() const {
  std::lock_guard lock(sperre_);
  return slaveGruende_;
}

std::string TSlaveThread::ProtokollPfad() const {
  std::lock_guard lock(sperre_);
  return protokollPfad_;
}

void TSlaveThread::anzeigen(const SlaveThreadAnzeige& a) const {
  if (Anzeige) Anzeige(a);
}

// Three outcomes: the program ran (its own exit code, true), it was not found (kExitProgrammFehlt,
// still true, so callers take the text from the code), or it could not be started for another
// reason (false, text in fehler).
bool TSlaveThread::ausfuehren(const std::vector<std::string>& argumente, std::string& fehler) {
  int code = common::kExitProgrammFehlt;
  std::string ausgabe;
  std::string gruende;
  bool gestartet = true;
  if (const auto programm = platform::findProgram("KavroSync", app_)) {
    common::DatenLogSchreiben("KavroSync: " + common::BefehlszeileText(*programm, argumente));
    platform::RunOptions optionen;
    optionen.workDir = app_;
    // KavroSync takes a request to end in whenever it comes, also one sent at its start.
    optionen.takesOverEndRequests = true;
    auto lauf = platform::runProcess(*programm, argumente, optionen);
    if (lauf) {
      code = lauf->exitCode;
      ausgabe = lauf->out;
      gruende = KavroSyncGruende(lauf->err);
    } else if (lauf.error().code != platform::kErrProgramMissing) {
      gestartet = false;
      fehler = lauf.error().text;
    }
  }
  // Locked only now, after the process has ended, so the getters do not block during a long run.
  std::lock_guard lock(sperre_);
  exitCode_ = code;
  ausgabe_ = ausgabe;
  gruende_ = gruende;
  return gestartet;
}

void TSlaveThread::MasterPruefen() {
  anzeigen({.status = "Masterabgleich wird geprüft", .datenSendenAn = false, .masterAbgleichenAn = false,
            .sanduhr = true});
  std::string fehler;
  const bool gestartet = ausfuehren(MasterPruefenArgumente(MasterNr, Archiv, MasterOffline), fehler);
  // Read through the getter, since ausfuehren has already released the lock.
  const int code = ExitCode();
  SlaveThreadAnzeige a;
  if (!gestartet) {
    a.status = fehler;
  } else if (code == kMasterAbgleichEmpfohlen1 || code == kMasterAbgleichEmpfohlen2) {
    a.status = "Masterabgleich sollte durchgeführt werden";
  } else {
    // A code without an error text counts as "no reconcile needed"; 3004 and 3005 were dealt with
    // above.
    const std::string text = texts::GetError(code);
    a.status = text.empty() ? std::string("Masterabgleich muss nicht durchgeführt werden") : text;
  }
  // Sending makes sense only with at least one entry in the redundancy list, while the master
  // button comes back whatever the result.
  a.datenSendenAn = !common::Zustand().RedundanzGeraete.empty();
  a.masterAbgleichenAn = true;
  a.sanduhr = false;
  anzeigen(a);
}

void TSlaveThread::MasterAbgleich() {
  // The empty optionals make no request, so the master button and the cursor stay as they are.
  anzeigen({.status = "Masterabgleich wird durchgeführt...", .datenSendenAn = false, .masterAbgleichenAn = {}, .sanduhr = {}});
  std::string fehler;
  const bool gestartet = ausfuehren(MasterAbgleichArgumente(MasterNr, Archiv, Abgleichmodus), fehler);
  const int code = ExitCode();
  std::lock_guard lock(sperre_);
  if (!gestartet) {
    // With exit code 0 ergebnis_ is not touched and keeps the text of a slave run done before in
    // the same thread.
    ergebnis_ = fehler;
  } else if (code != 0) {
    ergebnis_ = texts::GetError(code);
  }
}

void TSlaveThread::Execute() {
  Fertig = false;
  if (SlaveModus) {
    const fs::path daten = fs::path(app_) / "Data";
    std::error_code ec;
    fs::create_directories(daten, ec);
    // Only Data is created here; the dated folder below it is just named and passed to KavroSync
    // as ProtokollPfad.
    const std::string ordner = (daten / common::DatumZeitStempel(common::PcZeitJetzt())).string();
    std::string fehler;
    const bool gestartet =
        ausfuehren(SlaveLaufArgumente(MasterNr, SlaveNr, Archiv, AllesAbgleichen, PlaySCRDat1, Abgleichmodus, ordner),
                   fehler);
    std::lock_guard lock(sperre_);
    // Kept apart because a master check or reconcile in the same thread overwrites gruende_.
    slaveGruende_ = gruende_;
    const AbgleichErgebnis e = MitGruenden(SlaveAbgleichErgebnis(exitCode_), slaveGruende_);
    // A run that never started is never reported as a success.
    ergebnis_ = gestartet ? e.text : fehler;
    // For slave 7 the file is SlaveAbgleich7.txt in the run's folder. The path is set even when
    // the run failed, so it does not prove that the file exists.
    protokollPfad_ = (fs::path(ordner) / ("SlaveAbgleich" + std::to_string(SlaveNr) + ".txt")).string();
  }
  if (MasterPruefenModus) MasterPruefen();
  if (MasterAbgleichModus) MasterAbgleich();
  // Must stay the last step: whoever sees Fertig set reads the results and may remove the thread.
  Fertig = true;
}

TSlaveThread* TSlaveThreadListe::Hinzufuegen(std::unique_ptr<TSlaveThread> thread) {
  std::lock_guard lock(sperre_);
  threads_.push_back(std::move(thread));
  // The list keeps ownership; the returned pointer is valid until Entfernen or AlleBeenden.
  return threads_.back().get();
}

std::size_t TSlaveThreadListe::Anzahl() const {
  std::lock_guard lock(sperre_);
  return threads_.size();
}

std::vector<TSlaveThread*> TSlaveThreadListe::Fertige() const {
  std::vector<TSlaveThread*> fertig;
  std::lock_guard lock(sperre_);
  for (const auto& t : threads_)
    if (t->Fertig) fertig.push_back(t.get());
  return fertig;
}

// Returns the first match in list order, finished or not, and nullptr when there is none.
TSlaveThread* TSlaveThreadListe::MasterPruefung(std::int32_t master) const {
  std::lock_guard lock(sperre_);
  for (const auto& t : threads_)
    if (t->MasterPruefenModus && t->MasterNr == master) return t.get();
  return nullptr;
}

// An unknown pointer is ignored. Otherwise the thread is destroyed on return, so the caller must
// not use the pointer again.
void TSlaveThreadListe::Entfernen(TSlaveThread* thread) {
  std::unique_ptr<TSlaveThread> weg;
  {
    std::lock_guard lock(sperre_);
    const auto it = std::find_if(threads_.begin(), threads_.end(), [&](const auto& t) { return t.get() == thread; });
    if (it == threads_.end()) return;
    weg = std::move(*it);
    threads_.erase(it);
  }
  // Joined after the list lock is released, so a run that still takes time does not hold up
  // Fertige or Anzahl.
  weg->Warten();
}

void TSlaveThreadListe::AlleBeenden() {
  std::vector<std::unique_ptr<TSlaveThread>> alle;
  {
    std::lock_guard lock(sperre_);
    // The swap empties the list at once; the waiting then happens without its lock, one thread
    // after the other.
    alle.swap(threads_);
  }
  for (auto& t : alle) t->Warten();
}

TSlaveThreadListe& SlaveDialogThreads() {
  // Created at the first call, which C++ makes safe against simultaneous first calls from several
  // threads.
  static TSlaveThreadListe liste;
  return liste;
}

}  // namespace kavro::exchange
