#include "exchange/DatenHolenAuftraege.h"

#include <exception>

#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"

namespace kavro::exchange {

bool AuftraegeAnstehend() {
  const Auftragsliste& liste = Auftraege();
  if (liste.UebertragungLaeuft) return false;
  for (int i = 1; i <= liste.Anzahl(); ++i) {
    const common::TObj& a = liste.Zeile(i).Auftrag;
    if (a.Aktiv && !a.Erledigt) return true;
  }
  return false;
}

void GeraeteUpdatesEntfernen() {
  Auftragsliste& liste = Auftraege();
  for (int z = liste.Anzahl(); z >= 1; --z) {
    const common::TObj& a = liste.Zeile(z).Auftrag;
    if (IstGeraeteUpdate(a) && !a.Erledigt && !a.InArbeit) liste.ZeileLoeschen(z);
  }
}

bool ProofAuftrag() {
  try {
    const bool erstverbindung = common::Zustand().oKavro.ErstverbindungHergestellt;
    if (AuftraegeAnstehend() && erstverbindung) {
      const int antwort = texts::MsgBox(texts::GetTextSprache(2541) + "\r\n" + texts::GetTextSprache(2547),
                                        texts::GetTextSprache(2548), texts::kMbYesNoCancel | texts::kMbIconQuestion);
      if (antwort == texts::kIdYes) {
        Rufen(Dienste().UebertragungStarten, "UebertragungStarten");
        // A device update the window queued meanwhile is what the closing
        // send does anyway; only jobs that failed keep the plan open.
        if (Plan().bPlanOffen) GeraeteUpdatesEntfernen();
        if (AuftraegeAnstehend()) return false;
      } else if (antwort == texts::kIdNo) {
        Auftraege().ListeLeeren();
      } else {
        return false;
      }
    }
    // Only an open plan (or one being restored) has something to close: a
    // session whose plan was closed already would otherwise connect again
    // for nothing.
    const common::KavroGeraet& k = common::Zustand().oKavro;
    if (k.ErstverbindungHergestellt && (Plan().bPlanOffen || k.Wiederherstellung)) {
      // A closing that failed (the plan did not reach its device) keeps the
      // plan open, and what was to follow (another device, a new device, the
      // opening again) waits; only the program's end goes on, so that a
      // device that cannot be reached never keeps the program from closing.
      if (Rufen(Dienste().PlanSchliessen, "PlanSchliessen", true))
        Rufen(Dienste().SitzungZuruecksetzen, "SitzungZuruecksetzen");
      else if (!Plan().bProgrammBeenden)
        return false;
    }
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("ProofAuftrag: ") + e.what());
  }
  return true;
}

}  // namespace kavro::exchange
