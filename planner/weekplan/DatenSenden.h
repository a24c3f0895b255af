#pragma once
// "Daten Senden" of the main window (F9 and the send picture of the top
// bar): the open plan is saved and sent as the transfer list's device update
// sends it (the plan send of the normal kind, with its session and backup
// checks). Sent: the pending changes are done, and the device-update jobs
// still waiting in the transfer list are dropped, since they would send the
// same again. Not sent: the changes stay pending and the reason is shown.
// Nothing runs while the program ends, without an open plan (or a restore),
// or while a send or a transfer run is going on.
#include <functional>
#include <string>

namespace kavro::planner::weekplan {

enum class DatenSendenErgebnis { NichtGelaufen, Gesendet, Fehlgeschlagen };

// senden: the plan send; false with its reasons in fehler.
DatenSendenErgebnis DatenSenden(const std::function<bool(std::string& fehler)>& senden);

// The text of a failed send: text 1047 and the run's reasons (without the
// separator after the last one).
std::string DatenSendenFehlerText(const std::string& fehler);

}  // namespace kavro::planner::weekplan
