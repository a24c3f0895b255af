#pragma once
// One run of KavroSync, apart from its window: the start when the window
// shows (folders, settings, language, which of the two jobs runs), the
// reconciliation driver `Starten` with its start checks, phase rules and the
// phases in their order, the clip send, closing, and the exit code.
#include "apps/KavroSync/AbgleichPhasen.h"
#include "apps/KavroSync/AbgleichenSenke.h"
#include "apps/KavroSync/SyncParameter.h"
#include "apps/KavroSync/SyncZeilen.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kavro::kavrosync {

// The file version every run line and log line carries.
inline constexpr const char* kSyncVersion = KAVROSYNC_VERSION;

class AbgleichenLauf {
 public:
  // What the window does after FormShow.
  enum class Start {
    Abgleich,         // Timer1 after 50 ms: the reconciliation
    ClipSenden,       // Timer2 after 500 ms: the clip send
    OhneInstallation, // no installation folder: the program ends with exit code 1
  };

  // app: the program's App folder (ProgrammOrdnerBestimmen, "bin" counting as App).
  AbgleichenLauf(SyncParameter parameter, std::filesystem::path app, AbgleichenSenke& senke, AbgleichPhasen phasen = {},
                 SyncZeilen::Uhr uhr = {});

  Start FormShow();
  // The timer bodies; true when the window is to close now. A run that could
  // not start (its start checks failed: no archive, no slave, the device in
  // a reconcile already) ends at once without a window (Fenster= not "1"):
  // no one could read its lines there, and its caller waits for its code.
  // A run neither shown (Fenster=1) nor to be closed (Schliessen=1) ends
  // after it: nobody could close its window.
  bool Timer1();
  bool Timer2();
  // The reconciliation driver.
  void Starten();
  // The window closes.
  void FormClose();
  void btnAbbrechenClick();
  // The operator's cancel: it holds for the rest of the run (a new start
  // from the master grid's button clears it), so the transfer in flight and
  // every later step are broken off as a termination request breaks them.
  void btnAbgleichAbbrechenClick();
  // The window is closed while a timer body runs (by the operator or by a
  // termination request): the running phase or clip send is cancelled, and
  // the cancel holds for the rest of the run.
  void BeendenAnfordern();
  // Whether the program was told to end before its window could close (a
  // termination request that came while the run waited without turning the
  // event loop); empty: never.
  void EndeAngefragtSetzen(std::function<bool()> angefragt) { endeAngefragt_ = std::move(angefragt); }
  bool BeendenAngefordert() const { return beenden_ || (endeAngefragt_ && endeAngefragt_()); }
  // Called from every wait of the device link (the window's pump): each new
  // connection object clears the link's break, so a run that is to end sets
  // it again, and a break that came between two connections is not lost.
  void AbbruchErneuern();
  // Says once per run, as a run line, that the run was stopped (the text of
  // 1026): when the stop is noticed, so the protocol shows where it came.
  void StopVermerken();
  bool StopVermerkt() const { return stopVermerkt_; }
  // Whether the run is to stop (the operator's cancel, closing the window, a
  // termination request). When it is, the link's break and the cancel are
  // set again (a new connection clears the break) and the run line says
  // once that the run was stopped. The phases ask it before every step.
  bool StopGefragt();
  // A new start by the operator (the master grid's button): an earlier
  // cancel no longer holds; a termination request still does.
  void StopVergessen();
  // Carries out the master check's rows; true when the window is to close now.
  bool btnMasterabgleichClick();

  // While a timer body runs (a close must wait for it).
  bool Laeuft() const { return laeuft_; }
  bool ClipModus() const { return clipModus_; }
  std::int32_t ExitCode() const { return exitCode_; }
  // The program ends (its window closed, a termination request) before the
  // reconcile it was started for began: that run was stopped, never done.
  void VorDemLaufBeendet();
  void ExitCodeSetzen(std::int32_t code) { exitCode_ = code; }
  // Why the run could not start or could not write (stderr of the program:
  // the missing installation, the text of a failed start check, a run
  // folder that cannot be written, each file a step could not write);
  // empty when there was nothing of that.
  const std::string& StartFehler() const { return startFehler_; }
  // A file the run needed could not be written whole: a run line naming the
  // file and the reason, and the same on standard error. The step that
  // wrote it sends nothing built on it.
  void SchreibFehlerMelden(const std::filesystem::path& datei, const std::string& grund);

  // What the phases read and set.
  const LaufEinstellungen& Einstellungen() const { return e_; }
  const SyncParameter& Parameter() const { return parameter_; }
  SyncZeilen& Zeilen() { return zeilen_; }
  AbgleichenSenke& Senke() { return senke_; }
  bool bAbbrechen = false;
  bool bOffenLassen = false;

  // The lock files of the phases.
  std::filesystem::path MasterSperre() const;
  std::filesystem::path SlaveSperreLauf() const;     // in the run folder
  std::filesystem::path SlaveSperreApp() const;      // App/Data, held by the slave phase
  // The installation's data folder.
  std::filesystem::path InstallationsDaten() const;

 private:
  void SpracheSetzen();
  bool SperreFreimachen(bool an, int caption);
  bool PhasenRegeln();
  void ParameterEcho();
  bool ArchivPruefen();
  bool PhasenSchalter();
  void MasterPhase(bool pruefen);
  void SlavePhase();
  void ProtokollKopieren(const std::filesystem::path& datei);
  bool Fehler(std::int32_t code);
  // The run folder and the working folder below it take a whole file;
  // otherwise the run stops before it reaches a device.
  bool LaufordnerPruefen();
  void FehlerAufStderr(const std::string& text);
  // A failed start check: its code, and its text as a run line and for stderr.
  void StartGescheitert(std::int32_t code);

  SyncParameter parameter_;
  std::filesystem::path app_;
  AbgleichenSenke& senke_;
  AbgleichPhasen phasen_;
  SyncZeilen::Uhr uhr_;
  SyncZeilen zeilen_;
  LaufEinstellungen e_;
  std::int32_t exitCode_ = 0;
  std::string startFehler_;
  bool startGescheitert_ = false;
  bool clipModus_ = false;
  bool laeuft_ = false;
  bool timer1Gelaufen_ = false;
  bool abgleichGeplant_ = false;  // FormShow set up a reconcile for Timer1
  bool timer2Gelaufen_ = false;
  bool beenden_ = false;
  bool stopVermerkt_ = false;
  bool stopAngefordert_ = false;
  std::function<bool()> endeAngefragt_;
};

}  // namespace kavro::kavrosync
