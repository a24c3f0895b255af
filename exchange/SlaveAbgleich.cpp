/*
 * Runs KavroSync once per slave on a background thread and keeps those threads in a process-wide
 * list. SlaveAbgleichStarten makes a thread, gives it to the list and resumes it; Execute then
 * builds the arguments, waits for the program and turns its exit code into a text and a failure
 * flag. The atomic flags let the list see the state without blocking, while the strings are
 * guarded by the thread's own mutex. A thread counts as finished once Gestartet is set and Laeuft
 * is not, so the order in which Execute sets them matters.
 */
#include "exchange/SlaveAbgleich.h"

#include "common/DatenLog.h"
#include "common/Geraeteliste.h"
#include "common/ProcessRunner.h"
#include "common/ZahlenTexte.h"
#include "common/texts/Sprache.h"
#include "exchange/RedundanzRegeln.h"
#include "exchange/SlaveWiederaufnahme.h"
#include "exchange/smTrans.h"
#include "platform/Process.h"

#include <algorithm>
#include <iterator>
#include <filesystem>

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kStartAbstand{2000};
constexpr int kTextFehlerBeiAbgleich = 1369;

std::mutex g_pauseSperre;
SlaveAbgleichPause g_pause;

void pausieren(std::chrono::milliseconds ms) {
  // The hook is copied under the lock and called outside it, so a long wait does not hold up
  // SlaveAbgleichPauseSetzen.
  SlaveAbgleichPause pause;
  {
    std::lock_guard lock(g_pauseSperre);
    pause = g_pause;
  }
  if (pause) {
    pause(ms);
  } else {
    std::this_thread::sleep_for(ms);
  }
}

}  // namespace

// Folders and link settings are copied here, so the background run does not read the shared
// program state for them while it works.
TThreadSlaveAbgleichen::TThreadSlaveAbgleichen(common::RGeraet master, common::RGeraet slave, bool allesAbgleichen)
    : Master(std::move(master)),
      Slave(std::move(slave)),
      AllesAbgleichen(allesAbgleichen),
      app_(common::Zustand().pfad.App),
      datenUser_(common::Zustand().pfad.Data_User),
      linkEinstellungen_(SM().Einstellungen()) {}

TThreadSlaveAbgleichen::~TThreadSlaveAbgleichen() { Warten(); }

void TThreadSlaveAbgleichen::Resume() {
  std::lock_guard lock(sperre_);
  // Assigning to a std::thread that is still joinable would end the program, so a second call does
  // nothing.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Execute(); });
}

void TThreadSlaveAbgleichen::Warten() {
  std::thread t;
  {
    std::lock_guard lock(sperre_);
    // The thread is moved out under the lock but joined without it: Execute needs the same lock to
    // store its result and would otherwise never end. A later call finds an empty thread and
    // returns at once.
    t = std::move(thread_);
  }
  if (t.joinable()) t.join();
}

std::string TThreadSlaveAbgleichen::Ergebnis() const {
  std::lock_guard lock(sperre_);
  return ergebnis_;
}

std::string TThreadSlaveAbgleichen::ProtokollPfad() const {
  std::lock_guard lock(sperre_);
  return protokollPfad_;
}

std::vector<std::string> SlaveAbgleichArgumente(const common::RGeraet& master, const common::RGeraet& slave,
                                                bool allesAbgleichen, const std::string& protokollPfad) {
  // Numbers go in as plain decimals and switches as 1 or 0: a master with Nr 12 and a slave with
  // Nr 7 give "Master=12" and "Slave=7". The two index arguments carry Sektion, not Nr.
  return {"Master=" + std::to_string(master.Nr),
          "Slave=" + std::to_string(slave.Nr),
          "Archiv=" + common::GespeicherterPfad(master.Duplikatpfad),
          "SlaveAbgleichen=1",
          "Protokoll=1",
          "Fenster=1",
          "Schliessen=1",
          std::string("AllesAbgleichen=") + (allesAbgleichen ? "1" : "0"),
          "IndexMaster=" + std::to_string(master.Sektion),
          "IndexSlave=" + std::to_string(slave.Sektion),
          "GeraetespeicherAusArchiv=1",
          "ProtokollPfad=" + protokollPfad};
}

void TThreadSlaveAbgleichen::Execute() {
  const fs::path app = app_;
  const fs::path daten = app / "Data";
  std::error_code ec;
  fs::create_directories(daten, ec);
  const std::string ordner = (daten / common::DatumZeitStempel(common::PcZeitJetzt())).string();
  {
    std::lock_guard lock(sperre_);
    protokollPfad_ = ordner;
  }
  // Laeuft goes up before Gestartet. The other way round, a poll between the two lines would see a
  // started thread that does not run and take it over as finished.
  Laeuft = true;
  Gestartet = true;
  Fehlgeschlagen = false;

  // Kept while KavroSync runs: a program killed meanwhile finds it at its
  // next start and makes the run again.
  SlaveLaufMerken(datenUser_, Master, Slave);
  if (HaltLoesen) SlaveHaltLoesen(Slave, linkEinstellungen_);
  const std::vector<std::string> argumente = SlaveAbgleichArgumente(Master, Slave, AllesAbgleichen, ordner);
  AbgleichErgebnis ergebnis;
  const auto programm = platform::findProgram("KavroSync", app);
  if (!programm) {
    ergebnis = SlaveAbgleichErgebnis(common::kExitProgrammFehlt);
  } else {
    common::DatenLogSchreiben("Slave reconcile: " + common::BefehlszeileText(*programm, argumente));
    platform::RunOptions optionen;
    optionen.workDir = app;
    // KavroSync takes a request to end in whenever it comes, also one sent at its start.
    optionen.takesOverEndRequests = true;
    // Asked to end, KavroSync stops before its next transfer and ends in order.
    optionen.askToEnd = &Abbrechen;
    auto lauf = platform::runProcess(*programm, argumente, optionen);
    if (lauf) {
      // What the run could not write is said in the job's status.
      ergebnis = MitGruenden(SlaveAbgleichErgebnis(lauf->exitCode), KavroSyncGruende(lauf->err));
    } else if (lauf.error().code == platform::kErrProgramMissing) {
      ergebnis = SlaveAbgleichErgebnis(common::kExitProgrammFehlt);
    } else {
      // Not started at all: never a success.
      ergebnis.fehlgeschlagen = true;
      ergebnis.text = texts::GetTextSprache(kTextFehlerBeiAbgleich) + " (" + lauf.error().text + ")";
    }
  }
  {
    std::lock_guard lock(sperre_);
    ergebnis_ = ergebnis.text;
    // From here the path names the file and no longer the folder; for slave 7 it ends in
    // "SlaveAbgleich7.txt".
    protokollPfad_ = (fs::path(ordner) / ("SlaveAbgleich" + std::to_string(Slave.Nr) + ".txt")).string();
  }
  // The record goes after a failed run too; it only marks a run that never reached this line.
  SlaveLaufVergessen(datenUser_, Slave);
  Fehlgeschlagen = ergebnis.fehlgeschlagen;
  // Must stay last: once Laeuft is false the list may hand the thread over, and its reader expects
  // the text, path and failure flag to be complete.
  Laeuft = false;
}

void SlaveThreadListe::Hinzufuegen(std::unique_ptr<TThreadSlaveAbgleichen> thread) {
  std::lock_guard lock(sperre_);
  threads_.push_back(std::move(thread));
}

std::vector<std::unique_ptr<TThreadSlaveAbgleichen>> SlaveThreadListe::FertigeUebernehmen() {
  std::vector<std::unique_ptr<TThreadSlaveAbgleichen>> fertig;
  {
    std::lock_guard lock(sperre_);
    // Unfinished threads, including those not yet started, move to the front and keep their order;
    // the finished tail is taken out.
    auto it = std::stable_partition(threads_.begin(), threads_.end(),
                                    [](const auto& t) { return !(t->Gestartet && !t->Laeuft); });
    std::move(it, threads_.end(), std::back_inserter(fertig));
    threads_.erase(it, threads_.end());
  }
  // The join comes after the list lock is released and is short, since Execute has only its return
  // left.
  for (auto& t : fertig) t->Warten();
  // Dropped threads that have ended are joined and destroyed here, but not returned, so no caller
  // reports their result.
  std::vector<std::unique_ptr<TThreadSlaveAbgleichen>> vorbei;
  {
    std::lock_guard lock(sperre_);
    auto it = std::stable_partition(entfernt_.begin(), entfernt_.end(),
                                    [](const auto& t) { return !(t->Gestartet && !t->Laeuft); });
    std::move(it, entfernt_.end(), std::back_inserter(vorbei));
    entfernt_.erase(it, entfernt_.end());
  }
  for (auto& t : vorbei) t->Warten();
  return fertig;
}

std::size_t SlaveThreadListe::Entfernen(const std::function<bool(const TThreadSlaveAbgleichen&)>& weg) {
  // `weg` runs under the list lock and must not call back into this list, whose mutex is not
  // recursive.
  std::lock_guard lock(sperre_);
  auto it = std::stable_partition(threads_.begin(), threads_.end(), [&](const auto& t) { return !weg(*t); });
  const auto anzahl = static_cast<std::size_t>(std::distance(it, threads_.end()));
  // Dropped threads are parked and not destroyed, because the destructor waits for the run and
  // would block here with the lock held.
  std::move(it, threads_.end(), std::back_inserter(entfernt_));
  threads_.erase(it, threads_.end());
  return anzahl;
}

std::size_t SlaveThreadListe::Anzahl() const {
  std::lock_guard lock(sperre_);
  return threads_.size();
}

bool SlaveThreadListe::LaeuftNoch() const {
  std::lock_guard lock(sperre_);
  for (const auto& t : threads_)
    if (t->Laeuft) return true;
  return false;
}

void SlaveThreadListe::AlleAbbrechen() {
  std::lock_guard lock(sperre_);
  for (const auto& t : threads_) t->Abbrechen = true;
}

void SlaveThreadListe::AlleBeenden() {
  std::vector<std::unique_ptr<TThreadSlaveAbgleichen>> alle;
  {
    std::lock_guard lock(sperre_);
    // Both lists are emptied under the lock and waited for outside it, so other callers of the
    // list are not held up until the last run ends.
    alle.swap(threads_);
    std::move(entfernt_.begin(), entfernt_.end(), std::back_inserter(alle));
    entfernt_.clear();
  }
  for (auto& t : alle) t->Warten();
}

SlaveThreadListe& SlaveThreads() {
  static SlaveThreadListe liste;
  return liste;
}

void SlaveAbgleichPauseSetzen(SlaveAbgleichPause pause) {
  std::lock_guard lock(g_pauseSperre);
  g_pause = std::move(pause);
}

void SlaveAbgleichStarten() {
  const common::KavroZustand& z = common::Zustand();
  const common::RGeraet master = z.oKavro.oGeraet;
  // Only a start that follows another waits: three matching slaves start at about 0, 2 and 4
  // seconds, and skipped devices cost no time.
  bool erster = true;
  for (const common::RGeraet& g : z.oGeraeteAlle) {
    if (!g.Slave || g.OfflineArbeiten || g.MasterDevice != master.Sektion) continue;
    if (!erster) pausieren(kStartAbstand);
    erster = false;
    auto thread = std::make_unique<TThreadSlaveAbgleichen>(master, g, false);
    // The raw pointer is kept because the list takes ownership before the start;
    // FertigeUebernehmen leaves a thread alone until it has set Gestartet.
    TThreadSlaveAbgleichen* t = thread.get();
    SlaveThreads().Hinzufuegen(std::move(thread));
    t->Resume();
  }
}

}  // namespace kavro::exchange
