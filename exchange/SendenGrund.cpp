#include "exchange/SendenGrund.h"

#include <string>

#include "common/texts/Sprache.h"
#include "common/texts/TextUebersetzt.h"
#include "exchange/PlanZustand.h"

namespace kavro::exchange {

namespace {
int& grundNummer() {
  static int nr = 0;
  return nr;
}
}  // namespace

void SendenNoetig(int grundNr) {
  PlanZustand& plan = Plan();
  const bool neu = plan.sSendenGrundCaption.empty();
  plan.SendenNoetig(texts::GetTextSprache(grundNr));
  if (neu) grundNummer() = grundNr;
}

int SendenGrundNr() { return grundNummer(); }

void SendenGrundSpracheNeu(int alterOffset) {
  std::string& grund = Plan().sSendenGrundCaption;
  const int nr = grundNummer();
  // Only while the reason is still that text: another reason given since
  // stays as it is.
  if (nr != 0 && !grund.empty() && grund == texts::GetTextSprache(nr, alterOffset)) {
    grund = texts::GetTextSprache(nr);
  } else if (auto neu = texts::TextUebersetzt(grund, alterOffset, texts::SprachOffset())) {
    // A reason given as its text (the play script's outdated mark).
    grund = *neu;
  }
}

}  // namespace kavro::exchange
