#include "planner/weekplan/DatenSenden.h"

#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kTextDatenSenden = 301;
constexpr int kTextUpdateFehler = 1047;
constexpr std::string_view kTrenner = " -- ";

// Device-update jobs that have not run yet; done or failed rows stay as the
// record of their run. The list's status line counts what is left.
void WartendeGeraeteUpdatesEntfernen() {
  exchange::Auftragsliste& liste = exchange::Auftraege();
  bool entfernt = false;
  for (int zeile = liste.Anzahl(); zeile >= 1; --zeile) {
    const common::TObj& a = liste.Zeile(zeile).Auftrag;
    if (exchange::IstGeraeteUpdate(a) && !a.Erledigt && !a.Fehler) {
      liste.ZeileLoeschen(zeile);
      entfernt = true;
    }
  }
  if (entfernt) liste.StatusAktualisieren();
}

}  // namespace

std::string DatenSendenFehlerText(const std::string& fehler) {
  std::string gruende = fehler;
  while (gruende.size() >= kTrenner.size() && gruende.ends_with(kTrenner))
    gruende.erase(gruende.size() - kTrenner.size());
  return texts::GetTextSprache(kTextUpdateFehler) + " " + gruende;
}

DatenSendenErgebnis DatenSenden(const std::function<bool(std::string& fehler)>& senden) {
  exchange::PlanZustand& plan = exchange::Plan();
  const bool planDa = plan.bPlanOffen || common::Zustand().oKavro.Wiederherstellung;
  if (!senden || plan.bProgrammBeenden || !planDa || plan.bUebertragungLaeuft || exchange::SendenLaeuft() ||
      exchange::Auftraege().UebertragungLaeuft)
    return DatenSendenErgebnis::NichtGelaufen;

  std::string fehler;
  if (!senden(fehler)) {
    texts::MsgBox(DatenSendenFehlerText(fehler), texts::GetTextSprache(kTextDatenSenden), texts::kMbIconError);
    return DatenSendenErgebnis::Fehlgeschlagen;
  }
  // The script is made and sent: nothing of the plan waits any more.
  plan.PlaySCRErstellt();
  plan.bDatenGeaendert = false;
  plan.bVideotextGeaendert = false;
  WartendeGeraeteUpdatesEntfernen();
  return DatenSendenErgebnis::Gesendet;
}

}  // namespace kavro::planner::weekplan
