#pragma once
// The transfer run ("Abarbeiten"): works the job list off against the
// current device, row by row, in two passes (FTP placeholders first, then
// everything else), sends each file job through the content send, enters
// new items into their blocks and folders, sends logos and data files,
// starts the jobs without a file, and ends by tidying the list, uploading
// the per-device INI and sending the changed data.
//
// The run is a plain class; the transfer window wires its buttons and
// timers to it and draws what it reports through `LaufFenster`. Waits inside
// the run pump the window through the message label. Failures stay in the
// rows as marks and status texts; nothing is thrown to the caller.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "exchange/Auftragsliste.h"
#include "exchange/DateiSenden.h"
#include "exchange/DateiSendenStatus.h"

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

class SitzungsAnzeige;

// Connects for the run: true when the device is connected, or was worked
// offline already. A connect that fell back to working without the device
// counts as failed (nothing would reach the device while the jobs were marked
// done) and the offline mode it switched on is taken back.
bool LaufVerbinden(SitzungsAnzeige* anzeige);

// The picture format a job takes for a player (1-based) of the kind: 16:9
// (0x200) for MPEG-2, HD (0x300) otherwise, unless the device's section of
// the device list says "GrafikFormat" (player 1) or "Grafikformat_<n>":
// 0 HD, 1 16:9, 2 4:3 (0x100).
std::int32_t GrafikFormatFuerPlayer(std::int32_t player, common::TPlayerTyp typ);

// What the run asks of the transfer window; every member may stay empty.
struct LaufFenster {
  // The run state changed: buttons, cancel panel and pictures follow it.
  std::function<void(bool aktiv)> ZustandGeaendert;
  // The row bar (prgStatus).
  std::function<void(int position, int maximum)> ZeilenFortschritt;
  // Scrolls the grid so that the row is visible.
  std::function<void(int zeile)> ZeileZeigen;
  // Hides the cell editors and the shared choice box.
  std::function<void()> EditorenVerbergen;
  // Runs the passes on the next turn of the message loop (the window's
  // timer); empty: at once.
  std::function<void(std::function<void()>)> Planen;
  // The window is not docked: it closes when every row went fine.
  std::function<void()> Schliessen;
};

// One content send's outcome inside the run.
struct SendeErgebnis {
  TDateiUebertragenError code = TDateiUebertragenError::Gesendet;
  std::string fehler;
  std::int32_t nummer = 0;       // the item's number on the device
  std::int32_t frames = 0;       // the item's length in frames of its rate
  std::int32_t frameRateCode = 25;
};

class AuftragsLauf {
 public:
  explicit AuftragsLauf(Auftragsliste& liste = Auftraege());
  AuftragsLauf(const AuftragsLauf&) = delete;
  AuftragsLauf& operator=(const AuftragsLauf&) = delete;

  LaufFenster Fenster;
  // The main window's message label, handed to the send routine; its pump
  // keeps the window alive during waits.
  SitzungsAnzeige* Meldung = nullptr;
  // oGaugeTransfer: the bytes of the current file.
  devicelink::LinkView* Gauge = nullptr;
  // The window is docked into the main window (the list is emptied rather
  // than the window closed).
  bool Angedockt = true;
  // The pause before a slave reconcile starts; empty: sleep.
  std::function<void(std::chrono::milliseconds)> Pause;

  // btnLaden: starts a run when none is active and the list holds a job.
  void btnLadenClick();
  // Starts a run and works it off before returning (the passes are not left
  // to the window's timer): what closes a plan needs the jobs done first.
  void JetztAbarbeiten();
  // timThread: both passes and the end step. No re-entry.
  void timThreadTimer();
  // btnAbbrechen: outside a run empties the list; during a run ends a
  // running conversion and asks the run to stop after the current step.
  void btnAbbrechenClick();
  // The program ends: a file being sent is finished, a picture being
  // prepared is given up, no further step or row starts, and the run ends
  // without sending the changed data (the program's close does); the rows
  // not reached stay in the list.
  void NachDieserZeileBeenden();
  // A termination request came: NachDieserZeileBeenden, or a signal the
  // window has not taken in yet (platform::endRequested). The run asks
  // before every row and between the steps of a row.
  bool EndeAngefragt() const;

  // Works the row AktuelleZeile in pass iZaehler (1: FTP jobs, 2: the rest).
  void DateiUebertragenStart(int iZaehler);
  // Sends one file job; true when the item is on the device. Without a row
  // (zeile 0: a channel picture sent on its own) nrOhneZeile > 0 names the
  // item it replaces. `kanalbildFarbe` is the background colour the
  // converter puts around a channel picture (-1: the device's setting). A
  // channel picture without a player of its own is made for player 1, whose
  // picture format the catalogue's channel pictures carry.
  bool DAteiUebertragen(const std::string& quelle, const std::string& name, int zeile, std::int32_t player,
                        std::int32_t& zeileInBlock, SendeErgebnis& ergebnis, std::int32_t nrOhneZeile = 0,
                        std::int32_t kanalbildFarbe = -1);
  // Calls the send routine (imported items renumbered first).
  bool DateiSendenAufrufen(DateiSendenDaten& d);
  // Enters a sent item into the catalogue: its block (after zeileInBlock,
  // which then names the new block row) and its folders.
  void DateiSendenEnde(std::int32_t nummer, bool nrGueltig, bool vorhanden, std::int32_t verzeichnisID,
                       std::int32_t& zeileInBlock, std::int32_t blockID);
  // Imported items under temporary numbers are renumbered on the device.
  void ClipNrTemporaerUmbenennen();
  // A replaced item: its block rows take the new length; the views refresh.
  void DateiAktualisieren(std::int32_t nummer, bool typGeaendert);
  // Ends the run (also after a cancel).
  void UebertragungBeenden(bool logoMitNr);
  void LaufZustandSetzen(bool an);
  // The send-data timer: finished slave reconciles into their rows; the run
  // ends again when something was taken over.
  void SlaveThreadsUebernehmen();
  // Slave runs of a killed session were made again at the start: the run
  // state is on until they are taken over; taken over without a plan open,
  // they end the run without its device work (no INI, no plan to send).
  void WiederaufnahmeBeginnen();

  bool Laeuft() const { return liste_.UebertragungLaeuft; }
  // A run or its end (which saves and sends the changed data after the run
  // state went off) is going on.
  bool Beschaeftigt() const { return Laeuft() || inDurchlauf_ || endet_; }
  bool AbbruchGesetzt() const { return abbruch_.load(); }
  // The rows that went fine so far in this run.
  int ErledigteZeilen() const;
  // Timer1: the clip length last shown in the time cell.
  std::int32_t LetzteClipLaenge = 0;

 private:
  // The connect at the start failed: every selected row not done shows it
  // ("Keine Verb." and the reason; a device update as a failed update).
  void OhneVerbindungMarkieren();
  // Notes the content jobs of the run before it starts (InhaltJournal.h).
  void journalBeginnen();
  void durchlauf(int pass);
  void zeileEnde(AuftragsZeile& r, TDateiUebertragenError code, const std::string& fehler);
  void dateiAuftrag(int zeile, TDateiUebertragenError& code, std::string& fehler);
  void datenDateiAuftrag(int zeile, TDateiUebertragenError& code, std::string& fehler);
  void logoAuftrag(int zeile, bool& logoMitNr);
  void abbrechen();

  Auftragsliste& liste_;
  std::atomic<bool> abbruch_{false};
  // No further row is started (NachDieserZeileBeenden).
  bool schlussNachZeile_ = false;
  bool endet_ = false;  // UebertragungBeenden runs
  bool alleOk_ = true;
  bool inDurchlauf_ = false;
  // The passes wait for the window's timer.
  bool geplant_ = false;
  bool logoMitNr_ = false;
  // A finished slave reconcile was marked in its row while the run was busy;
  // the list is tidied once it is not.
  bool uebernommen_ = false;
  // The end tidies the list only (slave runs taken over without a plan).
  bool nurListe_ = false;
  // Slave runs made again at the start are going on.
  bool wiederaufnahme_ = false;
};

}  // namespace kavro::exchange
