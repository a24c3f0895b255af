#include "exchange/PlanZustand.h"

#include "common/texts/Sprache.h"

namespace kavro::exchange {

PlanZustand& Plan() {
  static PlanZustand zustand;
  return zustand;
}

void PlanZustand::SendenNoetig(int grundNr) {
  const bool neu = sSendenGrundCaption.empty();
  SendenNoetig(texts::GetTextSprache(grundNr));
  if (neu) iSendenGrundNr = grundNr;
}

void PlanZustand::SendenGrundSpracheNeu(int alterOffset) {
  if (iSendenGrundNr != 0 && !sSendenGrundCaption.empty() &&
      sSendenGrundCaption == texts::GetTextSprache(iSendenGrundNr, alterOffset))
    sSendenGrundCaption = texts::GetTextSprache(iSendenGrundNr);
}

}  // namespace kavro::exchange
