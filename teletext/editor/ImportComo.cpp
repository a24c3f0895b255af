/*
 * Reads one fixed-size record per call and, once the import is complete, renumbers pages that have
 * a single sub-page.
 */
#include "teletext/editor/ImportComo.h"

#include <array>

#include "teletext/LeBytes.h"

namespace kavro::teletext::editor {

ComoLeser::ComoLeser(ImportDatei datei) : datei_(std::move(datei)) { datei_.Ueberspringen(kComoKopf); }

void ComoLeser::ReadPage(LeserZiel& z) {
  std::array<std::uint8_t, kComoSatz> satz{};
  const std::size_t n = datei_.Lies(satz.data(), satz.size());
  Ende = datei_.AmEnde();
  // An unused record leaves Gelesen false without setting Ende, so the records behind it can still
  // be read.
  Gelesen = n == satz.size() && satz[0] != 0xFF;
  if (!Gelesen) return;
  SatzZeilen(satz.data(), 2, 42, z.seite.Zellen);
  // 0x0150 gives page 150; a digit A..F gives 998, which ImportNummern still accepts.
  z.seite.Tafel.TafelNr = static_cast<std::uint16_t>(HexAlsDezimal(le::get16(satz, 23)).value_or(998));
  z.unterNr = satz[25] + 1;
}

void ComoLeser::FinishImport(TTafelDatei& datei) { EinzelneUntertafelnAufNull(datei); }

void EinzelneUntertafelnAufNull(TTafelDatei& datei) {
  datei.EnableCallback(false);
  for (int i = 1; i <= datei.LetzterEintrag; ++i) {
    const TafelIndexSatz& e = datei.Index[static_cast<std::size_t>(i)];
    // Only neighbours are compared, which relies on the sorted index: 150.01 followed by 151
    // becomes 150.00.
    if (e.UnterNr != 1) continue;
    // A sub-page 1 followed by another entry of its page stays a sub-page.
    if (i < datei.SatzAnzahl && datei.Index[static_cast<std::size_t>(i + 1)].TafelNr == e.TafelNr) continue;
    datei.GotoEntry(i);
    datei.Tafel.UnterNr = 0;
    datei.SavePage();
  }
  datei.EnableCallback(true);
  datei.GotoEntry(1);
}

}  // namespace kavro::teletext::editor
