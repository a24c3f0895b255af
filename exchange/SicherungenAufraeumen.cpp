/*
 * Decides by count and setting whether surplus backups may go; a count of zero or less refuses
 * before the setting is read.
 */
#include "exchange/SicherungenAufraeumen.h"

#include "common/Records.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"

namespace kavro::exchange {

bool SicherungenLoeschenErlaubt(std::int32_t zuViele) {
  if (zuViele <= 0) return false;
  if (!common::Zustand().pfad.SicherungNachfrage) return true;
  return Rufen(Dienste().SicherungenLoeschenFragen, "SicherungenLoeschenFragen", false, zuViele);
}

}  // namespace kavro::exchange
