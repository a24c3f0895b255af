#include "planner/settings/EinstellungenVerdrahten.h"

#include "common/Records.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/BildSchluessel.h"
#include "exchange/SlaveZuordnung.h"
#include "exchange/Standardbild.h"
#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/ExterneKanaele.h"
#include "planner/settings/GeraeteSpeicherAbgleich.h"
#include "planner/settings/GeraetLeeren.h"
#include "planner/settings/RedundanzListe.h"

namespace kavro::planner::settings {

void EinstellungenVerdrahten() {
  // The week-plan choice offers the external channels the encoder grid shows.
  Einstellungen().ExterneKanaele = [] { return ExterneKanaeleLesen(SendeplanLageLesen()); };
  exchange::Dienste().RedundanzListeErstellen = [] {
    return RedundanzListeErstellen(common::Zustand().RedundanzGeraete);
  };
  // After slaves were worked on: the master chosen again in the main window
  // and connected.
  exchange::Dienste().AlteVerbindungWiederherstellen = [](std::int32_t geraeteIndex) {
    exchange::Rufen(Hauptfenster().GeraeteAuswahlSetzen, "HauptfensterDienste.GeraeteAuswahlSetzen",
                    static_cast<int>(geraeteIndex));
    exchange::GeraetWiederVerbinden(geraeteIndex);
  };
  // The device memory reconciliation, for opening a plan and the editor's
  // start and drops.
  exchange::Dienste().GeraetespeicherAbgleichen = [] { return GeraeteSpeicherAbgleichAusfuehren().Geaendert; };
  Fenster().GeraeteSpeicherAbgleichen = [] { return GeraeteSpeicherAbgleichAusfuehren().Geaendert; };
  // The transfer window's picture fields write the current device's keys.
  exchange::Dienste().StandzeitGeaendert = [](std::int32_t frames, bool kanalbild) {
    exchange::TransferStandzeitSpeichern(frames, kanalbild);
  };
  exchange::Dienste().ThumbnailSpeichernSchalten = [](bool ein) { exchange::TransferThumbnailSpeichern(ein); };
  // Clearing a device and the standard picture chooser send standard pictures.
  exchange::Dienste().StandardbildSenden = [](const std::string& datei, const std::string& name,
                                               std::int32_t clipNr) {
    return exchange::StandardbildVorbereitenUndSenden(datei, name, clipNr);
  };
}

}  // namespace kavro::planner::settings
