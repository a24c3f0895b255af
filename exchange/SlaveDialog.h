#pragma once
// The decisions of the slave reconcile dialog ("Slave-Abgleich"): which
// slaves of the current master it shows, when "Daten Senden" may run, which
// slaves a run starts (one TSlaveThread each, 1 s apart), and what the
// one-second timer does with finished threads (reopen the plan, offer the
// protocol, offer a new master reconcile, close). The window
// (exchange/ui/TRedundanzAbgleichen) only shows the rows and forwards clicks.
//
// Everything the dialog needs from outside goes through Umgebung, so the
// runs are tested without a device or a window.
#include "common/Records.h"
#include "exchange/SlaveThread.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kavro::exchange {

// Grid layout: row 0 the header, row 1 of height 0, entry i in row i + 2.
inline constexpr int kSlaveErsteZeile = 2;
inline constexpr int kSlaveSpalteHaken = 0;
inline constexpr int kSlaveSpalteNr = 1;
inline constexpr int kSlaveSpalteName = 2;
inline constexpr int kSlaveSpalteStatus = 3;
inline constexpr int kSlaveSpalteAuto = 4;
inline constexpr int kSlaveSpalten = 6;
inline constexpr int kSlaveSpaltenBreiten[kSlaveSpalten] = {40, 80, 200, 250, 80, 0};

// One shown row.
struct SlaveZeile {
  std::string Nr;
  std::string Name;
  std::string Status;
  std::string AutoText;      // "Ja"/"Nein", or the emptying hint
  bool Ausgewaehlt = false;
  bool Rot = false;          // the slave must be emptied first
};

class SlaveDialog {
 public:
  struct Umgebung {
    // The wait before every started entry but the first; default: sleep.
    std::function<void(std::chrono::milliseconds)> pause;
    // Checks the slaves before a run; default: SlaveStatusPruefen.
    std::function<void(bool autoOnly, std::int32_t& geprueft, std::int32_t& erreicht)> slavesPruefen;
    // Back to the master after the checks; default: the settings dialog's
    // AlteVerbindungWiederherstellen hook, else a quiet reconnect.
    std::function<void(std::int32_t geraeteIndex)> wiederVerbinden;
    // Sends the changed page files (online) or keeps them in the archive;
    // default: the teletext jobs' ZTWDateienSenden hook.
    std::function<void()> seitenSenden;
    // Ends the device operation after a run; default: TrennenPublic.
    std::function<void()> trennen;
    // Opens the master's plan again; default: DatenHolen for the master.
    std::function<void()> datenHolen;
    // Makes and sends the play scripts again; default: nothing (logged).
    std::function<void()> sendeListeErstellen;
    // Opens a protocol file with the desktop's viewer.
    std::function<void(const std::filesystem::path& datei)> protokollOeffnen;
    // Shows a text in place of a protocol the run could not write (without
    // it the protocol's path goes to protokollOeffnen all the same).
    std::function<void(const std::string& titel, const std::string& text)> protokollFehlt;
    // The window closes; the timer starts and stops.
    std::function<void()> schliessen;
    std::function<void(bool an)> timerSchalten;
    // A cell of the grid changed (row, column, text) outside a refill.
    std::function<void(int zeile, int spalte, const std::string& text)> zelleSetzen;
    // Display requests of the threads (called on the thread).
    std::function<void(const SlaveThreadAnzeige&)> anzeige;
    // Hands change requests of the list on; default: SlaveAktualisieren.
    std::function<void(const common::PRedundanzGeraete&)> aktualisieren;
  };

  explicit SlaveDialog(Umgebung umgebung);

  // FormShow: fresh status of every entry, then SlaveListeAnzeigen.
  void Anzeigen();
  // MasterNummer := the current device; the rows from the redundancy list.
  void SlaveListeAnzeigen();
  const std::vector<SlaveZeile>& Zeilen() const { return zeilen_; }
  std::int32_t MasterNummer() const { return masterNummer_; }

  // The archive folder and its data folder exist, the data folder holds
  // "Daten.xml".
  static bool MasterArchivVorhanden(const std::string& archiv, const std::string& datenOrdner);
  // After a run went back to the master: the archive data folder's
  // "<master>.ini" replaces the data folder's copy and becomes the open
  // per-device INI. False (logged, nothing changed) when the archive holds
  // none or the copy fails.
  static bool MasterIniUebernehmen(std::int32_t master);

  // "Daten Senden" (knopf: the button itself was pressed). False when the
  // run did not start (box 1869 shown, or the master check failed).
  bool DatenSenden(bool knopf, bool masterVorherPruefen = false);
  // Starts the slave runs; the number of threads started.
  int Abgleichen(bool autoOnly, bool alles, const std::string& playScr);

  // Master buttons: a new thread only while no thread exists.
  bool MasterPruefenStarten();
  bool MasterAbgleichenStarten();

  // The one-second timer.
  void TimerTick();
  bool TimerAn() const { return timerAn_; }
  void TimerStarten();

  // Grid clicks on entry i: column 0 inverts Ausgewaehlt, column 4 asks for
  // auto send inverted; a check box sets Ausgewaehlt.
  void HakenUmschalten(std::size_t i);
  void HakenSetzen(std::size_t i, bool an);
  void AutoSendenUmschalten(std::size_t i);
  // "Entfernen": asks (1516/1517); true when the slave was handed on.
  bool Entfernen(std::size_t i);

  bool FehlerGemeldet() const { return fehlerGemeldet_; }
  bool DatenSendenAn() const { return datenSendenAn_; }
  bool MasterKnoepfeAn() const { return masterKnoepfeAn_; }

 private:
  TSlaveThread* neuerThread();
  void masterThreadStarten(bool abgleichen);
  // "Ja" to a failed run's question: its protocol, or why there is none.
  void protokollZeigen(const TSlaveThread& t, int code);

  Umgebung u_;
  std::vector<SlaveZeile> zeilen_;
  std::int32_t masterNummer_ = 0;
  bool fehlerGemeldet_ = false;
  bool datenSendenAn_ = false;
  bool masterKnoepfeAn_ = false;
  bool timerAn_ = true;
};

}  // namespace kavro::exchange
