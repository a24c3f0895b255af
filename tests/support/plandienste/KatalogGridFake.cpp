/*
 * Serves the catalogue grid hooks of exchange::Dienste() from rows held in memory and logs the
 * changes asked for, of which only a new current row takes effect.
 */
#include "support/plandienste/KatalogGridFake.h"

namespace kavro::test {

KatalogGridFake::KatalogGridFake() : vorher_(exchange::Dienste()) {
  exchange::PlanDienste& d = exchange::Dienste();
  d.KatalogDatenUmbenennen = [this](std::int32_t id, const std::string& name) {
    protokoll.merken("KatalogDatenUmbenennen", id, name);
  };
  // The read hooks ignore which grid is meant, so both show the same rows. A title row and two
  // files count as 3.
  d.KatalogGridZeilenAnzahl = [this](bool) { return static_cast<int>(zeilen.size()); };
  d.KatalogGridZeileAktuell = [this](bool) { return aktuell; };
  d.KatalogGridZeileLesen = [this](bool, int zeile) {
    // With three rows, 0 to 2 are read; -1 or 3 gives a default row instead of reaching outside
    // the vector.
    return zeile >= 0 && zeile < static_cast<int>(zeilen.size()) ? zeilen[static_cast<std::size_t>(zeile)]
                                                                 : exchange::KatalogZeile{};
  };
  d.ZeilenSelektieren = [this](bool blockGrid, int von, bool flag, int bis) {
    protokoll.merken("ZeilenSelektieren", blockGrid, von, flag, bis);
  };
  d.KatalogGridZeileSetzen = [this](bool blockGrid, int zeile) {
    protokoll.merken("KatalogGridZeileSetzen", blockGrid, zeile);
    aktuell = zeile;
  };
  d.KatalogZeileAktualisieren = [this](bool blockGrid, int zeile, std::int32_t zeit, const std::string& name) {
    protokoll.merken("KatalogZeileAktualisieren", blockGrid, zeile, zeit, name);
  };
  d.KatalogDateiZeitenSetzen = [this](std::int32_t id, std::int32_t zeit) {
    protokoll.merken("KatalogDateiZeitenSetzen", id, zeit);
  };
  d.BlockAnzahlAktualisieren = [this](std::int32_t blockID) { protokoll.merken("BlockAnzahlAktualisieren", blockID); };
  d.BlockDauerAktualisieren = [this](std::int32_t blockID) { protokoll.merken("BlockDauerAktualisieren", blockID); };
}

// TransferHakenFake saves and restores the same table, so if both live, the one built last must go
// first; otherwise hooks of a destroyed object would come back.
KatalogGridFake::~KatalogGridFake() { exchange::Dienste() = vorher_; }

}  // namespace kavro::test
