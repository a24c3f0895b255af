/*
 * Answers questions about picture numbers from the lists in KavroZustand, which must be filled
 * beforehand. The searches share one index look-up and the two comparisons one list comparison.
 * The free number searches first gather the used numbers in a set, so that testing a candidate
 * does not walk the lists again.
 */
#include "common/GeraeteSpeicherSuche.h"

#include <memory>
#include <unordered_set>

#include "common/ShellSortierung.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "platform/IniFile.h"

namespace kavro::common {

namespace {

std::int32_t ListenVergleichen(const PDatenArray& geraet, const PDatenArray& archiv, std::int32_t bildNr,
                               bool mitName) {
  std::int32_t i = -1;
  std::int32_t k = -1;
  // The order decides the result: a number missing on the device gives 1 even if the archive lacks
  // it too, while one missing only in the archive gives 0.
  if (!BildNrSuchen(geraet, bildNr, i)) return 1;
  if (!BildNrSuchen(archiv, bildNr, k)) return 0;
  const DatenArray& a = geraet[static_cast<std::size_t>(i)];
  const DatenArray& b = archiv[static_cast<std::size_t>(k)];
  const bool anders = a.GrafikFormat != b.GrafikFormat || a.SubNr != b.SubNr || (mitName && a.Name != b.Name);
  return anders ? 2 : 0;
}

}  // namespace

bool BildNrSuchen(const PDatenArray& liste, std::int32_t bildNr, std::int32_t& index) {
  index = IndexAusBildNrInArray(bildNr, liste);
  return index >= 0;
}

bool BildNrImGeraetespeicherSuchen(std::int32_t bildNr, std::int32_t& index) {
  return BildNrSuchen(Zustand().Geraetespeicher, bildNr, index);
}

bool BildNrImGeraetespeicher(std::int32_t bildNr) {
  std::int32_t index = -1;
  return BildNrImGeraetespeicherSuchen(bildNr, index);
}

bool BildNrImArchivSuchen(std::int32_t bildNr, std::int32_t& index) {
  return BildNrSuchen(Zustand().ArchivSpeicher, bildNr, index);
}

bool BildNrImArchiv(std::int32_t bildNr) {
  std::int32_t index = -1;
  return BildNrImArchivSuchen(bildNr, index);
}

std::int32_t BildNrFrames(std::int32_t bildNr) {
  std::int32_t index = -1;
  if (!BildNrImGeraetespeicherSuchen(bildNr, index)) return 0;
  return Zustand().Geraetespeicher[static_cast<std::size_t>(index)].Frames;
}

std::optional<std::int32_t> FreieClipNrSuchen() {
  const KavroZustand& z = Zustand();
  std::int32_t letzte = 0;
  if (z.iniGeraeteNr) letzte = z.iniGeraeteNr->readInteger("KavroDeck", "ClipNrLetzte", 0);
  // A stored 41 starts the search at 42; a stored 7999 would give 8000 and so starts at 1. The
  // number found is not stored here: until ClipNrLetzte moves on or the number is listed, the next
  // call returns it again.
  std::int32_t start = letzte + 1;
  if (letzte < 0 || start > LetzteClipNr) start = 1;
  std::unordered_set<std::int32_t> belegt;
  for (const DatenArray& e : z.Geraetespeicher) belegt.insert(e.BildNr);
  for (const DatenArray& e : z.ArchivSpeicher) belegt.insert(e.BildNr);
  for (std::int32_t nr = start; nr <= LetzteClipNr; ++nr)
    if (!belegt.count(nr)) return nr;
  // Second pass over the numbers below the start; it is empty when the start was 1.
  for (std::int32_t nr = 1; nr < start; ++nr)
    if (!belegt.count(nr)) return nr;
  return std::nullopt;
}

std::int32_t FreieBildNrSuchen() {
  std::unordered_set<std::int32_t> belegt;
  // Gaps are filled: with 8000, 8001 and 8003 in use the result is 8002. The archive is not
  // consulted.
  for (const DatenArray& e : Zustand().Geraetespeicher) belegt.insert(e.BildNr);
  std::int32_t nr = ErsteBildNr;
  while (belegt.count(nr)) ++nr;
  return nr;
}

std::int32_t BildNrMitArchivVergleichen(std::int32_t bildNr) {
  const KavroZustand& z = Zustand();
  if (z.oKavro.Offline) return 0;
  const std::int32_t ergebnis = ListenVergleichen(z.Geraetespeicher, z.ArchivSpeicher, bildNr, true);
  // The catalogue is loaded only for a real difference; its mark does not hide a missing item,
  // which stays 1.
  if (ergebnis == 2) {
    cDaten daten;
    if (daten.LadenDatenID(bildNr) && daten.NichtAbgleichen) return 0;
  }
  return ergebnis;
}

std::int32_t DateiMitArchivVergleichen(std::int32_t bildNr) {
  const KavroZustand& z = Zustand();
  if (z.oKavro.Offline) return 0;
  return ListenVergleichen(z.GeraeteDateien, z.ArchivDateien, bildNr, false);
}

void SeitenDateienSortieren(std::vector<ZTWDatei>& liste, std::string_view schluessel, bool absteigend) {
  if (schluessel != "Datum") return;
  // The comparison is true when a belongs behind b, the reverse of what std::sort expects.
  ShellSortieren(liste, [absteigend](const ZTWDatei& a, const ZTWDatei& b) {
    return absteigend ? a.Datum < b.Datum : a.Datum > b.Datum;
  });
}

}  // namespace kavro::common
