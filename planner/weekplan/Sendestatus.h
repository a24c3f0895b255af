#pragma once
// The play-status poll of the main window: asks the device what it plays
// (play status and play list), rebuilds the status rows (Playlist) and
// LaufenderBlock, and names the running block for the status panel's
// header. Apart from widgets: the window gives it its surroundings as hooks
// and shows what it holds. Each poll with bVerbinden opens and closes its
// own connection; a poll is never re-entered.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "exchange/StatusBlick.h"
#include "exchange/Verbinden.h"
#include "planner/weekplan/Playlist.h"

namespace kavro::planner::weekplan {

// The plan entry a script number stands for (ID while the play-script
// version is below the ScriptID threshold, else its ScriptID).
struct LaufenderEintrag {
  bool gefunden = false;
  std::int32_t ID = 0;
  std::int32_t BlockID = 0;
  bool mitBlock = false;  // the entry's block still exists
  std::string BlockName;
  bool Wiederholen = false;
  bool Zufall = false;
  std::int32_t AudioNr = 0;
};
LaufenderEintrag EintragZurScriptNr(std::int32_t scriptNr);

// The catalogue and device memory lookups of the rows.
PlaylistDatum PlaylistDatumLesen(std::int32_t nr);

struct SendestatusUmgebung {
  std::function<bool()> AnzeigeAn;                  // the view "Senderegister" is on
  std::function<std::int32_t()> SenderID;           // the chosen week plan, -1 none
  std::function<void()> StartHaltAktualisieren;
  std::function<void()> HilfslinieAktualisieren;
  // A poll's own connect, which never asks and gives way to a device held
  // by another PC or program (default: exchange::VerbindenFuerStatus).
  std::function<exchange::StatusVerbindung()> Verbinden;
  std::function<void()> Trennen;
  // A tick's look at the play status (default: exchange::StatusBlicken).
  std::function<exchange::StatusBlick()> Blicken;
  std::function<void(const std::string&)> Statuszeile;
  std::function<void(const std::string&)> Fehlermeldung;  // the box of text 344
  std::function<void(int ms)> TimerIntervall;       // timPlayList
  // The clock the pause after a silent device is measured with (default:
  // the PC clock the program reads).
  std::function<std::chrono::local_time<std::chrono::seconds>()> Uhr;
};

class Sendestatus {
public:
  Sendestatus();
  SendestatusUmgebung Umgebung;

  // One poll. iZeit: the working time in frames (0 = the device clock now);
  // bVerbinden: connect and disconnect itself; bVerbunden: the device was
  // reached. ohneSperre: polls of the timer, the status refresh and the end
  // of a manual start run even while the busy mark is set. A poll with
  // bVerbinden does nothing while the pause after a silent device runs
  // (StummePauseLaeuft), unless the display waits for a restarted device.
  // A device held by another PC or program is no silent one: the poll gives
  // way (Gewichen), the display keeps what it shows, no pause starts, and
  // the next tick finds the starts of the script it did not ask about
  // still due.
  void PlayListAnzeigen(std::int32_t iZeit, bool bVerbinden, bool& bVerbunden, bool ohneSperre = false);
  // The first step of a display tick: while the display waits for a
  // restarted device, one poll with a connection of its own; the first that
  // reaches the device ends the wait. True when the tick goes on.
  bool AufResetWarten(std::int32_t iZeit);
  // A display tick's look at the device (Umgebung.Blicken): one status
  // request on a link of its own, closed at once. True when the answer
  // differs from what the panel shows (StatusWeichtAb): a full poll follows.
  // False is "no news": the panel still shows what plays, no poll may run
  // now, the program works with the device, or the device is held by
  // another PC or program, silent, or answered nothing usable. A silent
  // device clears the display (see StummePauseLaeuft).
  bool StatusGeaendert();
  // A device that did not answer (a look, or a poll that could not connect
  // or got no status) is asked nothing for kBlickPauseStumm seconds, the
  // display ticks: no look, no poll of the timer, the helper line or a
  // block coming due holds the window with its waits meanwhile. Only an
  // operator's own action (StummVergessen) asks before the pause is over.
  static constexpr int kBlickPauseStumm = 30;
  bool StummePauseLaeuft() const;
  void StummVermerken();
  void StummVergessen() { m_stummSeit.reset(); }
  // Clears the display: no rows, header "Senderegister"; the ticks go on
  // every second (a silent device's pause keeps the polls away).
  void SendeStatusLoeschen();

  TPlaylist Playlist;
  std::string Kopf;       // the status panel's header
  std::string ClipLeer;   // the clip label while nothing is known ("CLIP:")
  bool Geloescht = true;  // the display was cleared (the clip label shows ClipLeer)
  bool StandBy = false;
  // The play list could not be read: the next tick polls again.
  bool ListeNochmal = false;
  // The last poll with bVerbinden gave way to another PC or program that
  // held the device.
  bool Gewichen = false;
  std::string LetzterFehler;  // the error last shown; a repeat is only logged
  // The device time (frames) the last poll worked from: the script's starts
  // after it have not been asked about yet.
  std::int32_t PollZeit = 0;
  // The maintenance dialog restarted the device: polls count as reaching it
  // only with its play list, and a stand-by reply does not end the list.
  bool AufResetGeraetWarten = false;
  // The poll's busy mark: set while a poll runs, and by the helper line's
  // upkeep while it brings the current block up to date (a poll then would
  // read a half-changed plan).
  bool Beschaeftigt() const { return m_busy; }
  void BeschaeftigtSetzen(bool an) { m_busy = an; }

  // A poll would ask the device now (a real device's plan open, the view
  // on, no transfer running).
  bool Darf() const;

private:
  std::optional<devicelink::RPlayStatus> StatusLesen(bool& kurz);
  std::optional<std::vector<devicelink::IdxEintrag>> ListeLesen(std::int32_t player);
  void Fehler(const std::string& text);
  std::chrono::local_time<std::chrono::seconds> Jetzt() const;
  bool m_busy = false;
  // When the device last failed to answer; none while it answers.
  std::optional<std::chrono::local_time<std::chrono::seconds>> m_stummSeit;
};

}  // namespace kavro::planner::weekplan
