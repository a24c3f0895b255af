/*
 * Walks the global item and logo lists until one entry differs from the archive in a way that
 * counts, then fills the request of the shared job list and has it queued.
 */
#include "exchange/DatenHolenArchiv.h"

#include "common/GeraeteSpeicherSuche.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"

namespace kavro::exchange {

namespace {

bool AbgleichNoetig() {
  const common::KavroZustand& z = common::Zustand();
  for (const common::DatenArray& e : z.ArchivSpeicher) {
    if (common::BildNrMitArchivVergleichen(e.BildNr) <= 0) continue;
    common::cDaten d;
    // A record that cannot be loaded counts as a difference; only one that loads with
    // NichtAbgleichen set is passed over.
    if (!d.LadenDatenID(e.Nr) || !d.NichtAbgleichen) return true;
  }
  // These entries have no such exemption: one positive comparison is enough.
  for (const common::DatenArray& e : z.GeraeteDateien)
    if (common::DateiMitArchivVergleichen(e.BildNr) > 0) return true;
  return false;
}

}  // namespace

bool ProofFilesInArchiv() {
  if (!AbgleichNoetig()) return false;
  Auftragsliste& liste = Auftraege();
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.DateiListe = {texts::GetTextSprache(2584)};
  liste.Anfrage.ArchivAbgleichAuftrag = true;
  liste.Anfrage.GeraeteDatenAuftrag = true;
  liste.DateienLaden(0, false);
  return true;
}

}  // namespace kavro::exchange
