/*
 * Runs a converter as a child process, blocks until it ends, and lets another thread end it by
 * process id. Each run owns one cancel flag on the stack of WerkzeugAusfuehren. The pump copies
 * the caller's cancel state into that flag, ProzessBeenden reaches the same flag through the map,
 * and runProcess is handed its address.
 */
#include "exchange/KonvertierLauf.h"

#include "common/ProcessRunner.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace kavro::exchange {
namespace {

// The runs under way: child id -> that run's own cancel flag. A run is here
// from its start until its child is reaped, so an id found here is our
// child, never a foreign process that inherited a recycled id.
std::mutex laeufeSperre;
std::map<int, std::atomic<bool>*> laufendeLaeufe;

class LaufEintrag {
 public:
  explicit LaufEintrag(std::atomic<bool>& beenden) : beenden_(beenden) {}
  ~LaufEintrag() {
    if (pid_ <= 0) return;
    std::lock_guard<std::mutex> sperre(laeufeSperre);
    laufendeLaeufe.erase(pid_);
  }
  LaufEintrag(const LaufEintrag&) = delete;
  LaufEintrag& operator=(const LaufEintrag&) = delete;

  void gestartet(int pid) {
    pid_ = pid;
    std::lock_guard<std::mutex> sperre(laeufeSperre);
    laufendeLaeufe[pid] = &beenden_;
  }

 private:
  std::atomic<bool>& beenden_;
  int pid_ = 0;
};

}  // namespace

WerkzeugErgebnis WerkzeugAusfuehren(const fs::path& app, std::string_view programm,
                                    const std::vector<std::string>& argumente, const KonvertierWarten& warten,
                                    std::atomic<int>* prozessId) {
  WerkzeugErgebnis e;
  const auto datei = platform::findProgram(programm, app);
  if (!datei) {
    e.exitCode = common::kExitProgrammFehlt;
    return e;
  }
  std::atomic<bool> beenden{false};
  // Declared after the flag so that it is destroyed first: the map entry is gone before the flag
  // it points to.
  LaufEintrag eintrag(beenden);
  platform::RunOptions optionen;
  optionen.workDir = platform::privateWorkDir();
  optionen.cancel = &beenden;
  optionen.pump = [&] {
    // Only ever sets the flag; assigning the caller's state would wipe out a request made by
    // ProzessBeenden.
    if (warten.abgebrochen()) beenden = true;
    if (warten.pump) warten.pump();
  };
  optionen.started = [&](int pid) {
    eintrag.gestartet(pid);
    int erwartet = -1;
    // Takes the shared id only while it is -1: with 4711 already stored, a run with id 4720 leaves
    // it alone.
    common::KonvertierProzessId.compare_exchange_strong(erwartet, pid);
    if (prozessId) *prozessId = pid;
  };
  auto lauf = platform::runProcess(*datei, argumente, optionen);
  if (!lauf) {
    if (lauf.error().code == platform::kErrProgramMissing) {
      e.exitCode = common::kExitProgrammFehlt;
    } else {
      e.exitCode = -1;  // never reads as success
      e.fehler = lauf.error().text;
    }
    return e;
  }
  e.gestartet = true;
  e.exitCode = lauf->exitCode;
  e.abgebrochen = lauf->cancelled;
  e.ausgabe = std::move(lauf->out);
  e.fehler = std::move(lauf->err);
  return e;
}

bool ProzessBeenden(int prozessId) {
  if (prozessId <= 0) return false;
  // Held until the flag is set, because the destructor of LaufEintrag needs the same lock before
  // the flag can go. True means the request was placed, not that the child has ended.
  std::lock_guard<std::mutex> sperre(laeufeSperre);
  const auto it = laufendeLaeufe.find(prozessId);
  if (it == laufendeLaeufe.end()) return false;
  *it->second = true;
  return true;
}

}  // namespace kavro::exchange
