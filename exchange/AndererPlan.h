#pragma once
// Whether a send may go over the plan the device holds. Every send stamps the
// device ([Archiv] "XMLChanged" of its INI); a device whose stamp is not the
// one this session's plan is based on got its plan from another PC since. That
// PC's edit would vanish under this plan without a word, so the operator
// decides. The closing send, the send command, the device update of the
// transfer list and the send of the changed tables at the end of a transfer
// run all decide here.
#include <functional>
#include <string>

namespace kavro::exchange {

enum class Ueberschreiben {
  Ja,        // send over it (or nothing to decide)
  ImArchiv,  // keep this plan in this PC's archive only and close it
  Nein,      // send nothing, the plan stays open
};

enum class SendeAnlass {
  Schliessen,  // asks "Ja" (send), "Nein" (keep in the archive), "Abbrechen" (stay open)
  Senden,      // the send command and the device update: asks "Ja" (send), "Nein" (send nothing)
  // The changed tables at the end of a transfer run: as Senden, but the
  // operator who declined in this session to go over that same plan is not
  // asked again (the run's device update asked just before).
  Nachsenden,
};

// Shows a question box: text, caption, the box flags; the answer.
using BoxFrage = std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;

// Reads the device's stamp from the session's copy of its INI (taken by the
// connect that precedes the send) and decides, asking through frage.
Ueberschreiben AnderenPlanPruefen(SendeAnlass anlass, const BoxFrage& frage);

// The reason a send did not go over the other PC's plan.
std::string AndererPlanText();

}  // namespace kavro::exchange
