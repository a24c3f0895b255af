/*
 * Maps the result code of one content send to what the run does next: flags for retry and stop, an
 * error mark and a status text number. MarkeSetzen then writes that mark into the job's record,
 * and KeineVerbindungText builds the row text for a lost device. All three work on their arguments
 * alone.
 */
#include "exchange/AuftragsLaufErgebnis.h"

namespace kavro::exchange {

namespace {

constexpr int kTextAbbruch = 955;
constexpr int kTextDateiFehlt = 700;

}  // namespace

ErgebnisReaktion ReaktionAuf(TDateiUebertragenError code) {
  using E = TDateiUebertragenError;
  ErgebnisReaktion r;
  switch (code) {
    // A default reaction does not mean success: KeinPlatz and KonverterFehlt share it with
    // Gesendet, so a caller has to look at the code as well.
    case E::OhneErgebnis:
    case E::Gesendet:
    case E::KeinPlatz:
    case E::KonverterFehlt:
      break;
    case E::QuelleFehlt:
      r.statusText = kTextDateiFehlt;
      r.marke = FehlerMarke::FehlerDatei;
      break;
    case E::Abgebrochen:
      r.stopptLauf = true;
      r.statusText = kTextAbbruch;
      r.marke = FehlerMarke::Fehler;
      break;
    case E::Fehler:
      r.marke = FehlerMarke::FehlerDatei;
      break;
    case E::Zeitueberschreitung:
    case E::Geraetecode15:
    case E::Anfang:
      r.nochmal = true;
      r.marke = FehlerMarke::FehlerSenden;
      break;
    case E::KeineVerbindung:
      r.stopptLauf = true;
      r.keineVerbindung = true;
      r.marke = FehlerMarke::Fehler;
      r.bleibtGewaehlt = true;
      break;
    case E::ClipGrenze:
      r.stopptLauf = true;
      r.marke = FehlerMarke::FehlerSenden;
      break;
  }
  return r;
}

void MarkeSetzen(common::TObj& auftrag, FehlerMarke marke) {
  auftrag.Fehler = 1;
  switch (marke) {
    case FehlerMarke::Keine:
    case FehlerMarke::Fehler:
      break;
    case FehlerMarke::FehlerDatei:
      auftrag.FehlerDatei = 1;
      break;
    case FehlerMarke::FehlerSenden:
      auftrag.FehlerSenden = 1;
      break;
  }
}

std::string KeineVerbindungText(const std::string& keineVerb, const std::string& grund) {
  if (grund.empty()) return keineVerb;
  // Tests for a prefix: "Keine Verb. X" comes back unchanged, while "X" becomes "Keine Verb. X".
  if (grund.rfind(keineVerb, 0) == 0) return grund;
  return keineVerb + " " + grund;
}

}  // namespace kavro::exchange
