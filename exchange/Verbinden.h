#pragma once
// Connecting to the current device: every device operation starts with
// VerbindenPublic, which opens the session's link to the device, learns the
// device kind and its players, exchanges the device's INI files and takes
// the device-in-use lock kept in that INI ([SendeplanAktuell] PC-Name, Name,
// Uhrzeit, Programm), and puts the empty marker "KAVRO.ini" on the device.
// When the device cannot be reached as its plan is opened, the program works
// without it, from the archive copies; once the plan is open, a device that
// cannot be reached makes the connect fail (it is not switched to working
// without the device, which would count every later send as done). TrennenPublic gives the lock back (Uhrzeit "-1"), uploads
// the INI, erases the marker and closes the link.
#include "exchange/SitzungsAnzeige.h"

#include <chrono>
#include <functional>
#include <string>

namespace kavro::exchange {

// Empty when a new connect may start; else the reason.
std::string VerbindungPruefen();

// True when the device is connected or the program works offline. anzeige:
// the caller's message and status lines and gauge (a temporary one when
// none). MeldungAnzeigen allows the failure boxes, MeldungVerbindungErzwingen
// the device-in-use question, bSchreibschutzKnopf its read-only button;
// bVerbindungPruefen runs VerbindungPruefen first (only when ErstVerbindung
// is false).
bool VerbindenPublic(bool ErstVerbindung, bool MeldungAnzeigen, SitzungsAnzeige* anzeige = nullptr,
                     bool MeldungVerbindungErzwingen = true, bool bSchreibschutzKnopf = true,
                     bool bVerbindungPruefen = true);

// The connect of the play-status poll, which must never be in another's
// way: no box and no question. A device that another PC or program holds
// (at the link, or by its in-use lock) is neither taken over nor waited for
// and leaves no log line: the poll gives way and asks again later.
enum class StatusVerbindung {
  Verbunden,      // the session is connected
  Gehalten,       // another PC or program holds the device
  NichtErreicht,  // the device did not answer, or the connect could not start
};
StatusVerbindung VerbindenFuerStatus(SitzungsAnzeige* anzeige = nullptr);

// After a connection that did not set the device up (no GeraetOeffnen):
// the session takes what the device told at login and in its play status
// (controller kind, device code, firmware number, player kind, cluster
// size), as a full connection would. False when not connected or when the
// device code is not one a connection accepts.
bool GeraeteKennungLesen();
// The same, and the session's player list from the device's play status, as
// a connection that sets the device up builds it (for work on the whole
// device without its plan, such as clearing it). False when not connected.
bool SpielerLesen();

// Gives the device-in-use lock back (when this session took it), erases the
// marker and closes the link. The end of a connect within the open plan
// that took no lock (the play-status poll, a transfer run) marks nothing in
// the device's INI: only what the session changed in it goes back.
void TrennenPublic(SitzungsAnzeige* anzeige = nullptr);

// The end of a session whose plan turned out to be only shown (its opening
// made it read-only after the connect took the lock): the device's INI and
// the archive's copy get back the bytes they had before the lock, so the
// session leaves no mark in either; the marker is erased and the link
// closed. A session that took no lock ends as TrennenPublic ends it.
void TrennenOhneSpur(SitzungsAnzeige* anzeige = nullptr);

// Who answers when another PC holds the device at the link (result 159,
// text: the holder, its address and whether to connect anyway): 46 forces
// the connection. Unset, the question goes through SchreibschutzBox as the
// boxes stand. A run that switched its boxes off while the operator is
// there (the plan's send and close) asks through its own for as long as the
// object lives.
using HalterFrage = std::function<int(const std::string& text, const std::string& caption)>;
class HalterFrageFuer {
 public:
  explicit HalterFrageFuer(HalterFrage frage);
  ~HalterFrageFuer();
  HalterFrageFuer(const HalterFrageFuer&) = delete;
  HalterFrageFuer& operator=(const HalterFrageFuer&) = delete;

 private:
  HalterFrage vorher_;
};

// The pause before a forced connect (1 s). Empty: the default wait, which
// keeps the window alive; tests put in their own.
using VerbindenPause = std::function<void(std::chrono::milliseconds)>;
void VerbindenPauseSetzen(VerbindenPause pause);

}  // namespace kavro::exchange
