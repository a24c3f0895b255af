/*
 * Checks the standard picture of each player against the device storage list. A picture found
 * there gets a catalogue item if it has none, and one that fails the check gets a replacement row
 * in the transfer list. Both steps rely on the storage list being filled beforehand.
 */
#include "exchange/DatenHolenStandardbilder.h"

#include <filesystem>
#include <string>

#include "common/GeraeteChecks.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/Auftragsliste.h"
#include "exchange/ClipName.h"
#include "exchange/PlanZustand.h"
#include "exchange/SendenGrund.h"
#include "exchange/Standardbild.h"

namespace kavro::exchange {

namespace {

void KatalogEintragAnlegen(std::int32_t nr) {
  const common::KavroZustand& z = common::Zustand();
  std::int32_t index = -1;
  // Only a picture that the storage list names can be entered, since the fields below are copied
  // from its list entry.
  if (nr <= 0 || !common::BildNrImGeraetespeicherSuchen(nr, index)) return;
  common::cDaten d;
  // An existing item is left untouched, so repeated calls neither duplicate nor overwrite it.
  if (d.LadenDatenID(nr)) return;
  const common::DatenArray& e = z.Geraetespeicher[static_cast<std::size_t>(index)];
  d.DatenID = e.Nr;
  d.Neu = true;
  d.BildNr = std::to_string(e.BildNr);
  d.Name = ClipName(e.Name);
  d.Grafik = e.Grafik;
  d.Video = !e.Grafik;
  d.Format = e.GrafikFormat;
  d.SubNr = e.SubNr;
  d.Zeit = z.oKavro.GrafikStandzeit;
  d.Speichern();
}

}  // namespace

int StandardbilderAusArrayInDatenXML() {
  const common::KavroZustand& z = common::Zustand();
  int eingereiht = 0;
  for (const common::RPlayer& p : z.Player) {
    KatalogEintragAnlegen(p.Standardbild);
    // Worked without the device, the list is the archive's copy: a standard
    // picture it does not name is not known to be gone from the device.
    std::int32_t index = -1;
    if (z.oKavro.Offline && p.Standardbild != 0 && !common::BildNrImGeraetespeicherSuchen(p.Standardbild, index))
      continue;
    std::string fehler;
    // On failure fehler receives the reason, which later appears in the status cell of the queued
    // row.
    if (common::StandardLogoPruefen(p.Standardbild, p.Typ, fehler)) continue;
    SendenNoetig(1295);
    Auftragsliste& liste = Auftraege();
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = {(std::filesystem::path(z.pfad.App) / "Standard.jpg").string()};
    const int zeile = liste.DateienLaden(0, true);
    // No row was made, so this player is not counted.
    if (zeile <= 0) continue;
    AuftragsZeile& r = liste.Zeile(zeile);
    r.Auftrag.PlayerNr = p.Nr;
    r.Zellen[Spalte::Name] = StandardbildName(p.Nr, texts::SprachOffset(), 2242);
    r.Auftrag.Name = r.Zellen[Spalte::Name];
    r.Zellen[Spalte::Status] = fehler;
    // Reported last, when name, player and status are all in the row.
    liste.ZeileMelden(zeile);
    ++eingereiht;
  }
  return eingereiht;
}

}  // namespace kavro::exchange
