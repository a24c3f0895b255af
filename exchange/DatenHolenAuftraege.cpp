#include "exchange/DatenHolenAuftraege.h"

#include <exception>
#include <string>

#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanBehalten.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/ProgrammEndeLage.h"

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
  bool entfernt = false;
  for (int z = liste.Anzahl(); z >= 1; --z) {
    const common::TObj& a = liste.Zeile(z).Auftrag;
    if (IstGeraeteUpdate(a) && !a.Erledigt && !a.InArbeit) {
      liste.ZeileLoeschen(z);
      entfernt = true;
    }
  }
  // The status line counts what is left.
  if (entfernt) liste.StatusAktualisieren();
}

namespace {

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// The rows a transfer run would still send, one a line: name and status.
std::string AnstehendeZeilen() {
  const Auftragsliste& liste = Auftraege();
  std::string zeilen;
  for (int i = 1; i <= liste.Anzahl(); ++i) {
    const AuftragsZeile& z = liste.Zeile(i);
    if (!z.Auftrag.Aktiv || z.Auftrag.Erledigt) continue;
    zeilen += "\r\n" + z.Zellen[Spalte::Name];
    if (!z.Zellen[Spalte::Status].empty()) zeilen += ": " + z.Zellen[Spalte::Status];
  }
  return zeilen;
}

// Waiting jobs that are not to be sent (the operator's "Nein", an end
// nobody attends, where a run could take minutes): the device updates are
// what the closing send does anyway; the others go, named in the log, so
// that what never reached the device can be found.
void AuftraegeVerwerfen(const std::string& anlass) {
  GeraeteUpdatesEntfernen();
  if (AuftraegeAnstehend()) common::LogSchreiben(anlass + ": the waiting jobs were not run:" + AnstehendeZeilen());
  Auftraege().ListeLeeren();
}

// The closing send of an ending program did not reach the device: its
// changes are kept in the archive for the next opening, unless the operator
// chooses to stay. False: the program does not end.
bool BeendenOhneGeraet() {
  if (!EndeUnbeaufsichtigt() &&
      texts::MsgBox(Text(8150), Text(454), texts::kMbYesNo | texts::kMbIconWarning) != texts::kIdYes)
    return false;
  if (!AenderungenImArchivBehalten() && !EndeUnbeaufsichtigt()) {
    common::LogSchreiben("Ending: the plan of device " + std::to_string(common::Zustand().oKavro.KundenNr) +
                         " stays open, its changes could not be kept");
    return false;
  }
  Plan().bPlanOffen = false;
  return true;
}

}  // namespace

bool ProofAuftrag() {
  try {
    PlanZustand& plan = Plan();
    const bool erstverbindung = common::Zustand().oKavro.ErstverbindungHergestellt;
    if (AuftraegeAnstehend() && erstverbindung && EndeUnbeaufsichtigt()) {
      AuftraegeVerwerfen("Ending");
    } else if (AuftraegeAnstehend() && erstverbindung) {
      const int antwort = texts::MsgBox(Text(2541) + "\r\n" + Text(2547), Text(2548),
                                        texts::kMbYesNoCancel | texts::kMbIconQuestion);
      if (antwort == texts::kIdYes) {
        Rufen(Dienste().UebertragungStarten, "UebertragungStarten");
        // A device update the window queued meanwhile is what the closing
        // send does anyway; only jobs that failed keep the plan open, and
        // the operator is told which and why.
        if (plan.bPlanOffen) GeraeteUpdatesEntfernen();
        if (AuftraegeAnstehend()) {
          const std::string zeilen = AnstehendeZeilen();
          common::LogSchreiben("The plan stays open: jobs failed:" + zeilen);
          texts::MsgBox(Text(8151) + zeilen, Text(2548), texts::kMbOk | texts::kMbIconWarning);
          return false;
        }
      } else if (antwort == texts::kIdNo) {
        AuftraegeVerwerfen("Closing the plan, jobs not to be sent");
      } else {
        return false;
      }
    }
    // Only an open plan (or one being restored) has something to close: a
    // session whose plan was closed already would otherwise connect again
    // for nothing.
    const common::KavroGeraet& k = common::Zustand().oKavro;
    if (k.ErstverbindungHergestellt && (plan.bPlanOffen || k.Wiederherstellung)) {
      // A closing that failed (the plan did not reach its device) keeps the
      // plan open, and what was to follow (another device, a new device, the
      // opening again) waits. The program's end keeps the changes in the
      // archive for the next opening (the operator may stay instead), so a
      // device that cannot be reached never keeps the program from closing
      // and never costs an edit.
      if (Rufen(Dienste().PlanSchliessen, "PlanSchliessen", true)) {
        Rufen(Dienste().SitzungZuruecksetzen, "SitzungZuruecksetzen");
      } else if (!plan.bProgrammBeenden || !BeendenOhneGeraet()) {
        return false;
      } else {
        Rufen(Dienste().SitzungZuruecksetzen, "SitzungZuruecksetzen");
      }
    }
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("ProofAuftrag: ") + e.what());
  }
  return true;
}

}  // namespace kavro::exchange
