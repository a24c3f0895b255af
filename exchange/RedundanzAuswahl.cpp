/*
 * Keeps the rows of the device pick dialog and turns the finished selection into work. The
 * constructor filters the shared device list once, by mode, and later changes to that list do not
 * reach the rows. Klicken and HakenSetzen check the row index and pass the picking on to Waehlen,
 * which refuses double numbers in redundancy mode. Uebernehmen reads the rows at the end and
 * either sends change requests or marks devices for the batch list.
 */
#include "exchange/RedundanzAuswahl.h"

#include "common/DatenLog.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/SlaveZuordnung.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace kavro::exchange {

using texts::GetTextSprache;

namespace {

std::string sektion(std::int32_t s) { return "Geraet" + std::to_string(s); }

// A missing device list reads as not marked.
bool autoAbgleichen(std::int32_t s) {
  const auto& deck = common::Zustand().iniKavroDeck;
  return deck && deck->readBool(sektion(s), "AutoAbgleichen", false);
}

// The assigned devices keep their number as text, so the comparison is made on text.
bool schonZugeordnet(std::int32_t nr) {
  const std::string text = std::to_string(nr);
  const auto& liste = common::Zustand().RedundanzGeraete;
  return std::any_of(liste.begin(), liste.end(), [&](const auto& e) { return e.Nr == text; });
}

}  // namespace

RedundanzAuswahl::RedundanzAuswahl(bool redundanzModus, bool stapelHatZeilen) : redundanzModus_(redundanzModus) {
  const common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& aktuell = z.oKavro;
  for (std::size_t i = 0; i < z.oGeraete.size(); ++i) {
    const common::RGeraet& g = z.oGeraete[i];
    if (redundanzModus) {
      // The current device is left out only while it is online, since a master cannot be its own
      // slave.
      if ((g.Nr == aktuell.KundenNr && !aktuell.Offline) || g.OfflineArbeiten || !g.Slave || schonZugeordnet(g.Nr)) {
        continue;
      }
    } else if (stapelHatZeilen && autoAbgleichen(g.Sektion)) {
      continue;
    }
    AuswahlZeile zeile;
    zeile.Text = g.Name + " " + std::to_string(g.Nr);
    zeile.Nr = g.Nr;
    // The position in the full device list, not among the rows: if the first device is filtered
    // out, row 0 carries index 1.
    zeile.GeraetIndex = static_cast<std::int32_t>(i);
    zeile.Sektion = g.Sektion;
    zeilen_.push_back(zeile);
  }
}

// The list can hold one number under several sections, so rows are told apart by position and
// compared by number.
bool RedundanzAuswahl::NummerAnderswoGewaehlt(std::size_t zeile) const {
  for (std::size_t i = 0; i < zeilen_.size(); ++i) {
    if (i != zeile && zeilen_[i].Ausgewaehlt && zeilen_[i].Nr == zeilen_[zeile].Nr) return true;
  }
  return false;
}

// Toggles the row. Expects a valid index, which both callers have checked.
RedundanzAuswahl::Klick RedundanzAuswahl::Waehlen(std::size_t zeile) {
  AuswahlZeile& z = zeilen_[zeile];
  if (redundanzModus_ && !z.Ausgewaehlt && NummerAnderswoGewaehlt(zeile)) {
    texts::MsgBox(GetTextSprache(1533) + "\n" + GetTextSprache(1534), GetTextSprache(1535), texts::kMbIconError);
    return Klick::Abgelehnt;
  }
  z.Ausgewaehlt = !z.Ausgewaehlt;
  // Auto send has no meaning for a row that is not picked, so picking it again starts with the
  // switch off.
  if (!z.Ausgewaehlt) z.AutoSenden = false;
  return Klick::Auswahl;
}

RedundanzAuswahl::Klick RedundanzAuswahl::Klicken(std::size_t zeile, int spalte) {
  if (zeile >= zeilen_.size()) return Klick::Nichts;
  AuswahlZeile& z = zeilen_[zeile];
  // In a row not yet picked, a click into column 2 picks the row first; only the next one switches
  // auto send.
  if (spalte == 2 && z.Ausgewaehlt) {
    z.AutoSenden = !z.AutoSenden;
    return Klick::AutoSenden;
  }
  return Waehlen(zeile);
}

RedundanzAuswahl::Klick RedundanzAuswahl::HakenSetzen(std::size_t zeile, bool an) {
  if (zeile >= zeilen_.size()) return Klick::Nichts;
  AuswahlZeile& z = zeilen_[zeile];
  // Unchecking turns off auto send but leaves the row picked. If the pick is refused, auto send
  // stays as it was.
  if (an && !z.Ausgewaehlt && Waehlen(zeile) == Klick::Abgelehnt) return Klick::Abgelehnt;
  z.AutoSenden = an;
  return Klick::AutoSenden;
}

common::PRedundanzGeraete RedundanzAuswahl::Anfragen() const {
  common::PRedundanzGeraete anfragen;
  for (const AuswahlZeile& z : zeilen_) {
    if (!z.Ausgewaehlt) continue;
    common::RRedundanzGeraete a;
    a.Nr = std::to_string(z.Nr);
    a.AutoSenden = z.AutoSenden;
    a.Hinzufuegen = true;
    // Carries the section of the device list, not the index in the device array.
    a.Index = z.Sektion;
    anfragen.push_back(a);
  }
  return anfragen;
}

void RedundanzAuswahl::Uebernehmen(const StapelHinzufuegen& stapelHinzufuegen) {
  if (redundanzModus_) {
    const common::PRedundanzGeraete anfragen = Anfragen();
    // With nothing picked, SlaveAktualisieren is not called at all.
    if (!anfragen.empty()) SlaveAktualisieren(anfragen);
    return;
  }
  const auto& deck = common::Zustand().iniKavroDeck;
  // A first pass writes all marks before the second calls back, so the callback finds the device
  // list complete. A failed write is logged and the device is still added.
  for (const AuswahlZeile& z : zeilen_) {
    if (!z.Ausgewaehlt) continue;
    if (deck) {
      if (auto ok = deck->writeBool(sektion(z.Sektion), "AutoAbgleichen", true); !ok) {
        common::DatenLogSchreiben("AutoAbgleichen could not be written: " + ok.error().text);
      }
    }
  }
  for (const AuswahlZeile& z : zeilen_) {
    if (z.Ausgewaehlt && stapelHinzufuegen) stapelHinzufuegen(z.GeraetIndex, z.Sektion);
  }
}

}  // namespace kavro::exchange
