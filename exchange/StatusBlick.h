#pragma once
// A look at the play status of the current device between two polls of the
// status panel. The device lets one session in at a time and answers any
// other PC's (or program's) call with "held by", so the look must never be
// in the way: it is a link of its own, apart from the session object, made
// for one status request and its answer and closed at once. It sends no
// files, sets no lock, asks no question and never takes a held device over;
// a device that is held, silent or being worked with by this program gives
// no news, and the panel looks again a second later.
#include <cstdint>
#include <vector>

namespace kavro::exchange {

struct StatusBlick {
  enum class Ergebnis {
    Antwort,      // the device answered: antwort holds its status bytes
    Gehalten,     // another PC or program holds the device
    Stumm,        // the device could not be reached, or gave no answer
    Ausgelassen,  // no look now (see DarfStatusBlicken)
  };
  Ergebnis ergebnis = Ergebnis::Ausgelassen;
  std::vector<std::uint8_t> antwort;  // as long as the answer came
};

// Runs of this program that go on beside its windows: a send, a device
// being cleared, or runs of KavroSync it started (slave reconcile, batch
// send, archive reconcile).
bool GeraetelaeufeImGang();

// This program works with the device now, or is about to: one of those
// runs, a transfer run, or a session of its own open or being opened. A
// look then would only stand in their way.
bool GeraetearbeitLaeuft();

// Whether a look may go out now: a real device with an address that knows
// the play status request, a session that opened it once, and no device
// work of this program (GeraetearbeitLaeuft).
bool DarfStatusBlicken();

// One look: connect (one call, no question), the status request, disconnect.
StatusBlick StatusBlicken();

}  // namespace kavro::exchange
