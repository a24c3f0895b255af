/*
 * Brings finished background reconciles into the transfer job list and clears failed rows that a
 * newer run has overtaken. Rows and threads are matched by the slave's section number. The first
 * function closes the busy row, and the second relies on such closed rows to tell which result is
 * the newer one.
 */
#include "exchange/SlaveAbgleichUebernahme.h"

#include "exchange/Auftragsliste.h"
#include "exchange/SlaveAbgleich.h"

#include "common/texts/Sprache.h"

#include <set>

namespace kavro::exchange {

namespace {
constexpr int kTextAbbruch = 955;  // "Abbruch durch Benutzer"
}  // namespace

int SlaveAbgleicheUebernehmen(Auftragsliste& liste) {
  const auto fertig = SlaveThreads().FertigeUebernehmen();
  for (const auto& t : fertig) {
    // Rows count from 1. The first busy reconcile row of the slave takes the result and ends the
    // search; a thread without such a row is still dropped and counted.
    for (int zeile = 1; zeile <= liste.Anzahl(); ++zeile) {
      AuftragsZeile& z = liste.Zeile(zeile);
      common::TObj& o = z.Auftrag;
      if (!o.SlaveAbgleich || !o.InArbeit || o.SlaveIndex != t->Slave.Sektion) continue;
      o.InArbeit = 0;
      if (t->Fehlgeschlagen) {
        o.Fehler = 1;
        o.Erledigt = 0;
        o.ProtokollPfad = t->ProtokollPfad();
      } else {
        o.Erledigt = 1;
        o.Fehler = 0;
      }
      // A run the transfer run's Cancel ended says so as a cancelled send does.
      z.Zellen[Spalte::Status] =
          t->Abbrechen && t->Fehlgeschlagen ? texts::GetTextSprache(kTextAbbruch) : t->Ergebnis();
      liste.ZeileMelden(zeile);
      break;
    }
  }
  if (!fertig.empty()) liste.StatusAktualisieren();
  return static_cast<int>(fertig.size());
}

int SlaveFehlerUeberholt(Auftragsliste& liste) {
  std::set<std::int32_t> spaeterBeendet;
  int entfernt = 0;
  // Going from the last row up means that later results are known first and a deletion does not
  // shift the rows still to visit. With row 1 failed for slave 4, row 2 done for slave 4 and row 3
  // failed for slave 5, only row 1 is removed and the result is 1.
  for (int zeile = liste.Anzahl(); zeile >= 1; --zeile) {
    const common::TObj& o = liste.Zeile(zeile).Auftrag;
    if (!o.SlaveAbgleich || o.InArbeit || !(o.Erledigt || o.Fehler)) continue;
    if (o.Fehler && spaeterBeendet.count(o.SlaveIndex) != 0) {
      // `o` refers into this row and must not be read after the deletion.
      liste.ZeileLoeschen(zeile);
      ++entfernt;
      continue;
    }
    spaeterBeendet.insert(o.SlaveIndex);
  }
  return entfernt;
}

}  // namespace kavro::exchange
