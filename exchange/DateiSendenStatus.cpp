/*
 * Keeps the progress and cancel state that a running send shares with the transfer window. Single
 * figures are atomics; the archive copy's target is a string, so a mutex guards it and readers get
 * their own copy.
 */
#include "exchange/DateiSendenStatus.h"

#include "devicelink/CoderLink.h"
#include "exchange/KonvertierLauf.h"
#include "exchange/Konvertierung.h"

namespace kavro::exchange {

void SendeStatus::ArchivKopieZielSetzen(std::string ziel) {
  std::lock_guard lock(mutex_);
  archivKopieZiel_ = std::move(ziel);
}

std::string SendeStatus::ArchivKopieZiel() const {
  std::lock_guard lock(mutex_);
  return archivKopieZiel_;
}

void SendeStatus::Abbrechen() {
  // The exchange empties the pointer in the step that reads it, so a second cancel ends no process
  // twice.
  if (TThreadKonvertieren* t = ThreadKonvertieren.exchange(nullptr)) ProzessBeenden(t->ProzessID.load());
  DateiSendenAbbruch = true;
  devicelink::UserBreak = true;
}

void SendeStatus::AbbruchVergessen() {
  DateiSendenAbbruch = false;
  devicelink::UserBreak = false;
}

void SendeStatus::Zuruecksetzen() {
  SendeFortschritt = 0;
  SendeNrAnzeige = 0;
  GeraetSendetGerade = false;
  ClipSendeModus = false;
  UebergabeProzessId = 0;
  ArchivKopieLaeuft = false;
  ArchivKopieGroesse = 0;
  ThreadKonvertieren = nullptr;
  DateiSendenAbbruch = false;
  oprefix = nullptr;
  ArchivKopieZielSetzen({});
}

SendeStatus& DateiSendenStatus() {
  static SendeStatus status;
  return status;
}

}  // namespace kavro::exchange
