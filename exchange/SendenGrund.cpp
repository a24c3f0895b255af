#include "exchange/SendenGrund.h"

#include <string>

#include "common/texts/Sprache.h"
#include "common/texts/TextUebersetzt.h"
#include "exchange/PlanZustand.h"

namespace kavro::exchange {

namespace {
// A reason of a name between two numbered texts: vor + auf + name + zu + nach.
struct GrundForm {
  int vor;
  const char* auf;
  const char* zu;
  int nach;
};
constexpr GrundForm kSeitendatei{1079, " ", "", 1188};
constexpr GrundForm kHandstart{2303, " \"", "\"", 2304};
constexpr GrundForm kFormen[] = {kSeitendatei, kHandstart};

std::string Zusammensetzen(const GrundForm& f, std::string_view name, int offset) {
  return texts::GetTextSprache(f.vor, offset) + f.auf + std::string(name) + f.zu + texts::GetTextSprache(f.nach, offset);
}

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
  } else if (auto neu = GrundUebersetzt(grund, alterOffset, texts::SprachOffset())) {
    // A reason given as its text (the play script's outdated mark, a page
    // file's change).
    grund = *neu;
  }
}

std::string SeitendateiGrund(const std::string& name) {
  return Zusammensetzen(kSeitendatei, name, texts::SprachOffset());
}

std::string HandstartGrund(const std::string& block) {
  return Zusammensetzen(kHandstart, block, texts::SprachOffset());
}

std::optional<std::string> GrundUebersetzt(std::string_view text, int von, int nach) {
  if (auto neu = texts::TextUebersetzt(text, von, nach)) return neu;
  for (const GrundForm& f : kFormen) {
    const std::string anfang = texts::GetTextSprache(f.vor, von) + f.auf;
    const std::string ende = f.zu + texts::GetTextSprache(f.nach, von);
    if (text.size() < anfang.size() + ende.size() || !text.starts_with(anfang) || !text.ends_with(ende)) continue;
    return Zusammensetzen(f, text.substr(anfang.size(), text.size() - anfang.size() - ende.size()), nach);
  }
  return std::nullopt;
}

}  // namespace kavro::exchange
