#pragma once
// The decisions of the device pick dialog ("Geräte"): which devices it
// offers, what a click does, and what OK hands on. Two callers use it:
//   redundancy mode: slaves that may be assigned to the current master, each
//     with an auto-send switch; OK hands one change request per picked slave
//     to SlaveAktualisieren;
//   batch mode: devices for the batch send list; OK marks each picked device
//     "AutoAbgleichen" in the device list and tells the batch list.
#include "common/Records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavro::exchange {

struct AuswahlZeile {
  std::string Text;  // name, a blank and the number
  std::int32_t Nr = 0;
  std::int32_t GeraetIndex = 0;  // index in the device array (Zustand().oGeraete)
  std::int32_t Sektion = 0;      // section of the device list
  bool Ausgewaehlt = false;
  bool AutoSenden = false;
};

class RedundanzAuswahl {
 public:
  // stapelHatZeilen: the batch list already has rows (batch mode only).
  RedundanzAuswahl(bool redundanzModus, bool stapelHatZeilen);

  bool RedundanzModus() const { return redundanzModus_; }
  const std::vector<AuswahlZeile>& Zeilen() const { return zeilen_; }

  enum class Klick { Nichts, Auswahl, AutoSenden, Abgelehnt };
  // A click into a row's cell (column 1 the device, column 2 auto send). A
  // number already picked in another row is refused with a box.
  Klick Klicken(std::size_t zeile, int spalte);
  // The row's check box: auto send follows it; checking picks the row.
  Klick HakenSetzen(std::size_t zeile, bool an);

  // Redundancy mode: one change request per picked row.
  common::PRedundanzGeraete Anfragen() const;
  // OK: redundancy mode hands the requests to SlaveAktualisieren; batch mode
  // marks the picked devices "AutoAbgleichen" = 1, saves the device list and
  // adds each to the batch list through the callback.
  using StapelHinzufuegen = std::function<void(std::int32_t geraeteIndex, std::int32_t sektion)>;
  void Uebernehmen(const StapelHinzufuegen& stapelHinzufuegen);

 private:
  bool NummerAnderswoGewaehlt(std::size_t zeile) const;
  Klick Waehlen(std::size_t zeile);

  bool redundanzModus_;
  std::vector<AuswahlZeile> zeilen_;
};

}  // namespace kavro::exchange
