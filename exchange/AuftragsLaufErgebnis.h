#pragma once
// How a transfer run treats the result code of one content send: whether it
// tries again, whether the run stops, which error mark the job gets. One
// table for the send loop and the row's end step.
#include <cstdint>
#include <string>

#include "common/Records.h"
#include "exchange/DateiSendenStatus.h"

namespace kavro::exchange {

// A send is tried this often in all while the device times out or answers 15.
inline constexpr int kMaxSendeVersuche = 3;

enum class FehlerMarke : std::uint8_t { Keine, Fehler, FehlerDatei, FehlerSenden };

struct ErgebnisReaktion {
  bool nochmal = false;        // another attempt while attempts remain
  bool stopptLauf = false;     // the run's cancel flag is set
  FehlerMarke marke = FehlerMarke::Keine;  // the mark of a failed send
  int statusText = 0;          // a fixed status text (955, 700), 0: the send's error text
  bool keineVerbindung = false;  // status "Keine Verb." + " " + the error text
  // The job stays selected and goes out with the next run: the device, not
  // the job, failed (it is marked, but no mark keeps it from the next run).
  bool bleibtGewaehlt = false;
};

ErgebnisReaktion ReaktionAuf(TDateiUebertragenError code);

// Sets the mark on the job (Fehler always for a failed send).
void MarkeSetzen(common::TObj& auftrag, FehlerMarke marke);

// The status of a row the device was lost for: `keineVerb` ("Keine Verb.")
// and the reason, once. A send that lost its device may already have put it
// in front of its reason; an empty reason leaves it alone.
std::string KeineVerbindungText(const std::string& keineVerb, const std::string& grund);

}  // namespace kavro::exchange
