#pragma once
// Saving and sending the open plan ("Senden"), or closing it. Sending makes
// the helper line a manual start, remakes the EPG banners, writes and sends
// every player's play script and the EPG file, has the page files and the
// network table sent, and saves every table into the working folder, the
// run's backup folder and the archive, sending the changed ones to the
// device (SendenTabellen.h). Closing does the same first, so that nothing
// changed since the last send is lost, and then asks the page editor to
// close and removes the working copies; a plan whose tables did not reach
// the device stays open. Each step's error joins the run's error text with
// " -- "; only the session check and the connect end a run early.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

class SitzungsAnzeige;

enum class TSendenArt { Senden, Schliessen };

// The whole run. sFehler gets the collected error texts; bTrennen ends the
// device session afterwards. True when sFehler is empty (closing: when the
// plan was closed; what else failed is logged); false at once while a run is
// going on. anzeige: the caller's message line and gauge.
bool SendenFunc1(TSendenArt Art, std::string& sFehler, bool bTrennen, SitzungsAnzeige* anzeige = nullptr);

// Saves, copies and sends the memory lists and every table (see the header
// comment of SendenTabellen.h). 1 success, 0 failure.
std::uint8_t RedaktionsDatenSenden(bool bLoeschen, bool bDatenSenden, bool bSpeichern, const std::string& sBackup,
                                   devicelink::LinkView* objGauge, bool bImmerAllesSenden);

// The changed tables and lists at the end of a transfer run, in a session
// of their own: connected for the send (a device of an open plan that cannot
// be reached is not switched to working without it) and disconnected again.
// Without the device the tables are saved in the working folder and stay
// marked as changed for the next send. 1 success, 0 failure.
std::uint8_t GeaenderteDatenSenden(SitzungsAnzeige* anzeige, devicelink::LinkView* gauge);

// The end of every run: normal cursor, no run going on, boxes allowed again
// as they were before the run.
void SendenAufraeumen();

// A run is going on.
bool SendenLaeuft();

// A message the operator must see although a run switched boxes off (the
// run goes on after it): its text goes to the log, and the box shows as
// boxes were before the run; nobody is asked in a run without a window or
// after a termination request (answer 0). Outside a run an ordinary box.
int LaufMeldung(std::string_view text, std::string_view caption, unsigned flags);

// The text of the question before closing while replacements are pending:
// the word "Datei", the unfinished file jobs in double quotes, text 453.
std::string ErsetzungsFrage(const std::string& dateien);

}  // namespace kavro::exchange
