#pragma once
// Start and halt of the whole play-out: a new play script whose first line
// is the instant command "#INSTANT /N" is written and sent. The previous
// script survives as "PlaySCRold.dat" in the working folder until the send
// succeeded and is put back when it failed. Afterwards entries skipped until
// a date are released, the helper line's manual starts are removed, the
// status display is refreshed and slave devices are reconciled. Apart from
// widgets: the window fills the hooks.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kavro::planner::weekplan {

struct StartHaltUmgebung {
  std::function<std::int32_t()> SenderID;  // the chosen week plan
  std::function<bool()> SendestatusAn;     // the view "Senderegister" is on
  std::function<void(const std::string&)> Nachricht;  // lblMessage
  // The halt's question (text 1314, caption 1315): false only for No.
  std::function<bool(const std::string& frage, const std::string& titel)> HaltFragen;
  // A failure the operator must hear of.
  std::function<void(const std::string& text)> Fehler;
  // Runs the work after the delay (the window: a single-shot timer); unset:
  // at once.
  std::function<void(std::chrono::milliseconds, std::function<void()>)> Spaeter;
  // Processes window events while the halt waits for the slave threads.
  std::function<void()> Pumpe;
  std::function<bool()> Verbinden;  // default: the session's connect
  std::function<void()> Trennen;
  std::function<void()> StartHaltAktualisieren;
  std::function<void(bool an)> PlayListTimer;    // timPlayList on at 1 s, or off
  std::function<void()> StatusGridLeeren;
  std::function<void()> SendeStatusAktualisieren;
  std::function<void()> PlayListAnzeigen;        // a poll on the open connection
  std::function<void()> AktuellerBlockAktualisieren;
  std::function<void()> HilfslinieAktualisieren;
  std::function<void()> WochenplanLaden;         // today's day grid
  std::function<void()> WochenplanNeuAufbauen;   // the whole week grid
  std::function<void()> UndoZuruecksetzen;
  std::function<void(bool an)> KatalogStartKnopf;
};

enum class StartHaltErgebnis {
  Nichts,               // read-only, virtual, no send-plan editing, or the halt was answered No
  Gesendet,
  VerbindungFehlt,      // the device could not be connected: nothing was sent
  SendenFehlgeschlagen, // the script was not accepted: the previous one is back
};

// The instant lines of a start for player index `player`: "#INSTANT /N"
// (" /U<audio>" with audio switches), then block -1's item lines or the
// player's logo line.
std::string StartInstantZeilen(std::int32_t player);
// The halt's instant line.
std::string HaltInstantZeile();

// Restarts the chosen week plan on the device (WochenplanNeuStart).
StartHaltErgebnis WochenplanNeuStart(StartHaltUmgebung& u);
// After the maintenance dialog restarted the open plan's device: what the
// last poll reported is forgotten, the current block and the helper line
// are brought up to date, the status list is emptied while it is shown,
// today's day grid is rebuilt, the undo stack emptied, and the status poll
// runs again exactly when the status view is on.
void NachGeraeteReset(StartHaltUmgebung& u);

// The start button (imgStartClick after the button look).
StartHaltErgebnis PlayoutStarten(StartHaltUmgebung& u);
// The halt button (imgHaltClick after the button look).
StartHaltErgebnis PlayoutAnhalten(StartHaltUmgebung& u);

}  // namespace kavro::planner::weekplan
